#include "window/ReaderWindow.h"

#include <new>

#include "document/BookLoader.h"

ReaderWindow::ReaderWindow(const EditionProfile& editionProfile)
    : ReaderWindowBase(TEXT("Quillora"), kPageFontCount, editionProfile),
      outlineLayer(this),
      balloonLayer(this),
      textLayer(this),
      pictureLayer(this),
      mapLayer(this),
      figureLayer(this),
      layout(*this, textLayer) {
    WindowInitGuard guard;
    // The book's spoken segments are the edition's.
    BookLoader::Instance().UseSegmentData(editionProfile.fillSegmentTable);
    // Never deleted, like the window: at exit its worker is stopped and waited
    // for, and the process ends with both still there.
    player = new (std::nothrow) SegmentAudioPlayer(this);
    holder = new (std::nothrow) WindowHolder(this);
    if (SetLayerCount(6)) {
        SetLayer(&pictureLayer, 0);
        SetLayer(&outlineLayer, 3);
        SetLayer(&balloonLayer, 5);
        SetLayer(&textLayer, 1);
        SetLayer(&mapLayer, 2);
        SetLayer(&figureLayer, 4);
    }
    // Without its lines the outline is never drawn; the balloons still show.
    (void)outlineLayer.SetLineCount(8);
    currentTranslation = 0;
}

// Never runs while the program does: the window lives until the process ends.
ReaderWindow::~ReaderWindow() {
    delete[] titleText;
    delete[] balloonText;
}

void ReaderWindow::Redraw() { ReaderWindowBase::Redraw(); }

void ReaderWindow::Paint(const Rect& updateRect) { ReaderWindowBase::Paint(updateRect); }

void ReaderWindow::PageDown() {
    followScroll = false;
    ScrollDown(300, 1);
}

void ReaderWindow::PageUp() {
    followScroll = false;
    ScrollUp(300, 1);
}

void ReaderWindow::LineDown() {
    followScroll = false;
    ScrollDown(20, 1);
}

void ReaderWindow::LineUp() {
    followScroll = false;
    ScrollUp(20, 1);
}

// The release of the scroll box moves only the bar; dragging already scrolled.
void ReaderWindow::ThumbPosition(int position) {
    followScroll = false;
    SetScrollBarPos(static_cast<short>(position & 0xFFFF));
    Invalidate();
}

void ReaderWindow::OnCreate() { ReaderWindowBase::OnCreate(); }

void ReaderWindow::SetTranslationEnabled(unsigned index, bool enabled) {
    BookDocument::Instance().Lines().SetTranslationEnabled(index, enabled);
}

int ReaderWindow::DocumentHeight() { return textLayer.DocumentHeight(); }

void ReaderWindow::Start() { StartLoaded(BookLoader::Instance().LoadAll(), nullptr); }

void ReaderWindow::StartLoaded(bool loaded, CharCellArray* preparedCells) {
    BookDocument& document = BookDocument::Instance();
    const unsigned totalCells = document.TotalCells();
    LineTable& lines = document.Lines();

    CreateFonts();
    // Without cells the page stays empty; every lookup reaches the fallback cell.
    if (preparedCells) {
        textLayer.AdoptCells(*preparedCells);
    } else {
        (void)textLayer.SetCellCount(totalCells);
    }
    LayoutText(lines);
    UpdateScrollRange();
    BuildPhraseRegions(lines);
    BuildSegmentRegions(document.Segments());
    SetTitleFromFirstLine(lines);
    textLayer.UpdateMaxScroll();
    StartTimer(1, 100);
    // Only the user's book has a reading place. A page that stands in for it
    // (the message of a missing or unreadable "book.txt", or an empty page
    // when the book could not be loaded) neither opens at the saved place nor
    // overwrites it, so the next run with the book opens where the reader
    // left off.
    const bool usersBook = loaded && BookLoader::Instance().ReadTheBookFile();
    KeepPlaceInSettings(usersBook);
    if (!usersBook) return;
    const int saved = static_cast<int>(GetPrivateProfileInt(SettingsSection(), ScrollKeyName(), 0, SettingsFile()));
    ScrollDown(saved, 1);
}

bool ReaderWindow::GetSegment(unsigned index, Segment& out) {
    SegmentTable& table = BookDocument::Instance().Segments();
    const Segment& source = table.At(index);
    out.MakeGap(source.TrackName(), source.StartTime(), source.EndTime(), source.IsValid(), source.First(),
                source.Last());
    out.SetLine(source.Line());
    return index < table.count;
}

int ReaderWindow::CopyDisplayText(const BoundedArray<wchar_t>& text, TCHAR*& out) {
    const unsigned n = text.count;
    out = new (std::nothrow) TCHAR[n + 1];
    if (!out) return 0;
    int characterSet = 0;
    for (unsigned i = 0; i < n; ++i) {
        const int needed = StoreDisplayUnit(text.At(i), &out[i]);
        if (needed != 0) characterSet = needed;
    }
    out[n] = 0;
    return characterSet;
}

void ReaderWindow::SetTitleFromFirstLine(LineTable& lines) {
    delete[] titleText;
    CopyDisplayText(lines.At(0).Text(), titleText);
    if (titleText) SetTitle(titleText);
}
