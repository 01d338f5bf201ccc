// The menus and the icon that make the engine this edition.
#include <stdio.h>
#include <tchar.h>

#include "resources/resource.h"
#include "window/ReaderWindowBase.h"

namespace {
void InsertEditionItem(HMENU menu, UINT position, const TCHAR* text, UINT command) {
    MENUITEMINFO item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.dwTypeData = const_cast<TCHAR*>(text);
    item.cch = static_cast<UINT>(lstrlen(text));
    item.wID = command;
    // An item that cannot be inserted is missing; the next one still follows.
    (void)InsertMenuItem(menu, position, TRUE, &item);
}
}  // namespace

HICON ReaderWindowBase::SmallIcon(HINSTANCE moduleInstance) {
    return LoadIcon(moduleInstance, MAKEINTRESOURCE(IDI_SMALL_ICON));
}

void ReaderWindowBase::AddExercisesMenu(HMENU menuBar) {
    exercisesMenu = CreatePopupMenu();
    if (!exercisesMenu) return;
    (void)InsertMenu(menuBar, 0, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(exercisesMenu),
                     TEXT("Exercises"));
    InsertEditionItem(exercisesMenu, 1, TEXT("Articles"), 11000);
    InsertEditionItem(exercisesMenu, 1, TEXT("This, that, these, those"), 11001);
}

// This edition has no phonetics dictionary.
void ReaderWindowBase::AddPhoneticsItem(HMENU, MENUITEMINFO) {}

void ReaderWindowBase::AddChapterMenu(HMENU goToMenu) {
    for (unsigned i = 0; i < 10; ++i) {
        TCHAR text[16];
        _sntprintf(text, 16, TEXT("Chapter %u"), i + 1);
        text[15] = 0;
        InsertEditionItem(goToMenu, i, text, 7000 + i);
    }
}

// One item whatever the number of translation files.
void ReaderWindowBase::AddTranslationMenu(HMENU menu) {
    InsertEditionItem(menu, 0, TEXT("Russian"), 8000);
    CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED);
}
