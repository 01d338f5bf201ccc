#include "window/ReaderWindow.h"

#include <new>

#include "document/BookLoader.h"
#include "resources/resource.h"

namespace {
// How far the page moves for Page Down and Page Up, and for a line down or
// up (the arrows, the wheel, the scroll bar's arrows).
const int kPageStep = 300;
const int kLineStep = 20;
// How often the page tests whether it follows the voice.
const UINT kFollowTickMs = 100;
// The most edges an outline has: that of a phrase over more than one row.
const unsigned kOutlineEdges = 8;
}  // namespace

ReaderWindow::ReaderWindow(const EditionProfile& editionProfile)
    : ReaderWindowBase(TEXT("Quillora"), kPageFontCount, editionProfile),
      outlineLayer(this),
      balloonLayer(this),
      textLayer(this),
      pictureLayer(this),
      mapLayer(this),
      figureLayer(this),
      layout(*this, textLayer),
      readingAloud(*this),
      leftClicks(*this) {
    WindowInitGuard guard;
    // The book's spoken segments are the edition's.
    BookLoader::Instance().UseSegmentData(editionProfile.fillSegmentTable);
    // Never deleted, like the window: at exit its worker is stopped and waited
    // for, and the process ends with both still there.
    player = new (std::nothrow) SegmentAudioPlayer(this);
    holder = new (std::nothrow) WindowHolder(this);
    if (SetLayerCount(kPageLayerCount)) {
        SetLayer(&pictureLayer, kPictureLayer);
        SetLayer(&outlineLayer, kOutlineLayer);
        SetLayer(&balloonLayer, kBalloonLayer);
        SetLayer(&textLayer, kTextLayer);
        SetLayer(&mapLayer, kMapLayer);
        SetLayer(&figureLayer, kFigureLayer);
    }
    // Without its lines the outline is never drawn; the balloons still show.
    (void)outlineLayer.SetLineCount(kOutlineEdges);
}

// Never runs while the program does: the window lives until the process ends.
ReaderWindow::~ReaderWindow() = default;

void ReaderWindow::Redraw() { ReaderWindowBase::Redraw(); }

void ReaderWindow::Paint(const Rect& updateRect) { ReaderWindowBase::Paint(updateRect); }

void ReaderWindow::PageDown() {
    readingAloud.StopFollowing();
    ScrollDown(kPageStep, 1);
}

void ReaderWindow::PageUp() {
    readingAloud.StopFollowing();
    ScrollUp(kPageStep, 1);
}

void ReaderWindow::LineDown() {
    readingAloud.StopFollowing();
    ScrollDown(kLineStep, 1);
}

void ReaderWindow::LineUp() {
    readingAloud.StopFollowing();
    ScrollUp(kLineStep, 1);
}

void ReaderWindow::ScrollToCell(unsigned cell) {
    const int offset = ScrollOffset();
    const int top = textLayer.Cell(cell).Top();
    if (offset < top) {
        ScrollDown(top - offset, 1);
    } else {
        ScrollUp(offset - top, 1);
    }
}

// The release of the scroll box moves only the bar; dragging already scrolled.
void ReaderWindow::ThumbPosition(int position) {
    readingAloud.StopFollowing();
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
    StartTimer(1, kFollowTickMs);
    // Only the user's book has a reading place. A page that stands in for it
    // (the message of a missing or unreadable "book.txt", or an empty page
    // when the book could not be loaded or its file holds no character, as
    // a failed copy leaves it) neither opens at the saved place nor
    // overwrites it, so the next run with the book opens where the reader
    // left off.
    const bool usersBook = loaded && BookLoader::Instance().HoldsTheBook();
    KeepPlaceInSettings(usersBook);
    if (!usersBook) return;
    OpenAtSavedPlace();
}

DisplayText ReaderWindow::CopyDisplayText(const BoundedArray<wchar_t>& text) {
    DisplayText shown;
    const unsigned n = text.count;
    if (!shown.units.AllocateForOverwrite(n + 1)) return shown;
    int characterSet = 0;
    for (unsigned i = 0; i < n; ++i) {
        const int needed = StoreDisplayUnit(text.At(i), &shown.units[i]);
        if (needed != 0) characterSet = needed;
    }
    shown.units[n] = 0;
    shown.characterSet = characterSet;
    return shown;
}

void ReaderWindow::SetTitleFromFirstLine(LineTable& lines) {
    titleText = CopyDisplayText(lines.At(0).Text());
    if (titleText) SetTitle(titleText.Get());
}

// ---------------------------------------------------------------------------
// The sound player's host. GetSegment also serves the window's own thread;
// the others run on the player's worker: they post and return.

bool ReaderWindow::GetSegment(unsigned index, Segment& out) {
    SegmentTable& table = BookDocument::Instance().Segments();
    const Segment& source = table.At(index);
    out.MakeGap(source.TrackName(), source.StartTime(), source.EndTime(), source.IsValid(), source.First(),
                source.Last());
    out.SetLine(source.Line());
    return index < table.count;
}

namespace {
// A report that cannot be posted (the window is gone, or its queue is full)
// is lost; waiting for room would make the worker wait on the window.
void PostReport(HWND window, UINT message, int index, unsigned playback) {
    (void)PostMessage(window, message, static_cast<WPARAM>(static_cast<unsigned>(index)),
                      static_cast<LPARAM>(playback));
}
}  // namespace

void ReaderWindow::SegmentFinished(int index, unsigned playback) {
    PostReport(Hwnd(), WM_SEGMENT_FINISHED, index, playback);
}

void ReaderWindow::SegmentStarted(int index, unsigned playback) {
    PostReport(Hwnd(), WM_SEGMENT_STARTED, index, playback);
}

// Lost like any other report when it cannot be posted: the window then counts
// as playing until the next right click, which only stops.
void ReaderWindow::PlaybackEnded(unsigned playback) { PostReport(Hwnd(), WM_PLAYBACK_ENDED, 0, playback); }

// The dialog runs its own message loop on the worker; the playback ends when
// the user closes it, whatever it returns.
void ReaderWindow::TrackMissing() { (void)ShowPurchaseDialog(); }
