// Where this edition's pages differ from any other: the cover pictures, the
// chapter starts, the settings key and the store and glossary pages.
#include "resources/resource.h"
#include "window/BrowserLauncher.h"
#include "window/LinkSettings.h"
#include "window/ReaderWindow.h"

namespace {
// The absolute cell at which each chapter begins.
const unsigned ChapterStartCells[10] = {0,      29222,  69129,  94573,  113738,
                                        175654, 198987, 208107, 234348, 270865};

struct CoverPicture {
    unsigned afterLine;
    const TCHAR* fileName;
    int room;
};
const CoverPicture kCoverPictures[] = {
    {916, TEXT("mrgn_1.bmp"), 650},
    {1589, TEXT("mrgn_3.bmp"), 820},
};
const int kPictureLeft = 300;
const int kPictureTopGap = 30;
}  // namespace

unsigned ReaderWindow::PictureCount() const { return sizeof(kCoverPictures) / sizeof(kCoverPictures[0]); }

const TCHAR* ReaderWindow::PictureFileName(unsigned i) const {
    return i < PictureCount() ? kCoverPictures[i].fileName : TEXT("");
}

void ReaderWindow::PlacePicturesAfterLine(unsigned line, int& y) {
    for (unsigned i = 0; i < PictureCount(); ++i) {
        if (kCoverPictures[i].afterLine != line) continue;
        pictureLayer.LoadPicture(i, kCoverPictures[i].fileName, y + kPictureTopGap, kPictureLeft);
        y += kCoverPictures[i].room;
    }
}

const TCHAR* ReaderWindow::ScrollKeyName() { return TEXT("MarrowgateNineVertshift"); }

// Identifiers past the ten chapters reach here too; they name no chapter.
void ReaderWindow::GoToChapter(WPARAM command) {
    const unsigned chapter = LOWORD(command) - IDM_CHAPTER_FIRST;
    if (chapter >= sizeof(ChapterStartCells) / sizeof(ChapterStartCells[0])) return;
    const int offset = ScrollOffset();
    const int top = textLayer.Cell(ChapterStartCells[chapter]).Top();
    if (offset < top) {
        ScrollDown(top - offset, 1);
    } else {
        ScrollUp(offset - top, 1);
    }
}

// Every glossary command opens the same glossary page.
void ReaderWindow::OpenAudioBookLink() { OpenLink(GetBrowserCommand(), UsStoreLink); }
void ReaderWindow::OpenGlossaryLink(WPARAM) { OpenLink(GetBrowserCommand(), GlossaryLink); }
