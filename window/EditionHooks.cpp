// The hooks through which the edition shapes the engine: the small icon, its
// menus, the cover pictures, the glossary link and the purchase dialog, all
// served from the description that the edition's window handed over.
#include "base/MenuItems.h"
#include "window/BrowserLauncher.h"
#include "window/ReaderWindow.h"

namespace {
// Each item below the ones before it.
void InsertItems(HMENU menu, const EditionList<EditionMenuItem>& items) {
    for (unsigned i = 0; i < items.count; ++i) InsertTextItem(menu, i, items.items[i].text, items.items[i].command);
}
}  // namespace

HICON ReaderWindowBase::SmallIcon(HINSTANCE moduleInstance) {
    return LoadIcon(moduleInstance, MAKEINTRESOURCE(edition.smallIcon));
}

void ReaderWindowBase::AddExercisesMenu(HMENU menuBar) {
    exercisesMenu = CreatePopupMenu();
    if (!exercisesMenu) return;
    AppendPopup(menuBar, exercisesMenu, edition.exercisesTitle);
    InsertItems(exercisesMenu, edition.exercises);
}

void ReaderWindowBase::AddPhoneticsItem(HMENU dictionariesMenu, MENUITEMINFO item) {
    const EditionMenuItem* phonetics = edition.phoneticsItem;
    if (phonetics) InsertTextItem(dictionariesMenu, 1, phonetics->text, phonetics->command, item);
}

void ReaderWindowBase::AddChapterMenu(HMENU goToMenu) { InsertItems(goToMenu, edition.chapters); }

// The translation items do not follow the translation files that lie beside
// the book: the first one bears the check mark.
void ReaderWindowBase::AddTranslationMenu(HMENU menu) {
    InsertItems(menu, edition.translations);
    CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED);
}

unsigned ReaderWindow::PictureCount() const { return edition.pictures.count; }

const TCHAR* ReaderWindow::PictureFileName(unsigned i) const {
    return i < PictureCount() ? edition.pictures.items[i].fileName : TEXT("");
}

void ReaderWindow::PlacePicturesAfterLine(unsigned line, int& y) {
    for (unsigned i = 0; i < PictureCount(); ++i) {
        const EditionPicture& picture = edition.pictures.items[i];
        if (picture.afterLine != line) continue;
        pictureLayer.LoadPicture(i, picture.fileName, y + picture.gapAbove, picture.left);
        y += picture.room;
    }
}

// Every glossary command opens the same glossary page.
void ReaderWindow::OpenGlossaryLink(WPARAM) { OpenLink(GetBrowserCommand(), edition.glossaryLink); }

int ReaderWindow::ShowPurchaseDialog() { return ShowPurchaseDialogFrom(InstanceHandle()); }

// The window whose links the dialog opens comes as the initial value and
// stays with the dialog, so that dialogs on different threads never share it.
int ReaderWindow::ShowPurchaseDialogFrom(HINSTANCE resources) {
    const INT_PTR result = DialogBoxParam(resources, MAKEINTRESOURCE(edition.purchaseDialog), Hwnd(),
                                          edition.purchaseDialogProcedure, reinterpret_cast<LPARAM>(this));
    if (result == -1) return static_cast<int>(GetLastError());
    return static_cast<int>(result);
}
