/*
 * Creates the program's window as the engine's reader window with this edition's profile,
 * overriding its settings key, chapter jumps and audio book link.
 */
#include "edition/EditionWindow.h"

#include <new>

#include "edition/EditionLinks.h"
#include "edition/ThisEdition.h"
#include "resources/resource.h"
#include "window/BrowserLauncher.h"

bool AllocateReaderWindow(ReaderWindow*& window) {
    window = new (std::nothrow) EditionWindow();
    return window != nullptr;
}

EditionWindow::EditionWindow() : ReaderWindow(ThisEdition) {}

const TCHAR* EditionWindow::ScrollKeyName() { return TEXT("MarrowgateNineVertshift"); }

// Identifiers past the ten chapters reach here too; they name no chapter.
void EditionWindow::GoToChapter(WPARAM command) {
    const unsigned chapter = LOWORD(command) - IDM_CHAPTER_FIRST;
    // The subtraction goes through int, so an identifier below the first chapter wraps to a large
    // unsigned value and is rejected here too.
    if (chapter >= kChapterCount) return;
    ScrollToCell(ChapterStartCells[chapter]);
}

void EditionWindow::OpenAudioBookLink() { OpenLink(GetBrowserCommand(), UsStoreLink); }
