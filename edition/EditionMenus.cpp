// The menus and the icon that make the engine this edition.
#include <stdio.h>
#include <tchar.h>

#include "resources/resource.h"
#include "base/MenuItems.h"
#include "window/ReaderWindowBase.h"


HICON ReaderWindowBase::SmallIcon(HINSTANCE moduleInstance) {
    return LoadIcon(moduleInstance, MAKEINTRESOURCE(IDI_SMALL_ICON));
}

void ReaderWindowBase::AddExercisesMenu(HMENU menuBar) {
    exercisesMenu = CreatePopupMenu();
    if (!exercisesMenu) return;
    AppendPopup(menuBar, exercisesMenu, TEXT("Exercises"));
    InsertTextItem(exercisesMenu, 1, TEXT("Articles"), IDM_EXERCISE_ARTICLES);
    InsertTextItem(exercisesMenu, 1, TEXT("This, that, these, those"), IDM_EXERCISE_THIS_THAT);
}

// This edition has no phonetics dictionary.
void ReaderWindowBase::AddPhoneticsItem(HMENU, MENUITEMINFO) {}

void ReaderWindowBase::AddChapterMenu(HMENU goToMenu) {
    for (unsigned i = 0; i < 10; ++i) {
        TCHAR text[16];
        _sntprintf(text, 16, TEXT("Chapter %u"), i + 1);
        text[15] = 0;
        InsertTextItem(goToMenu, i, text, IDM_CHAPTER_FIRST + i);
    }
}

// One item whatever the number of translation files.
void ReaderWindowBase::AddTranslationMenu(HMENU menu) {
    InsertTextItem(menu, 0, TEXT("Russian"), IDM_TRANSLATION_FIRST);
    CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED);
}
