// Reading aloud as the window sees it: the right click that plays or stops,
// the spoken segment lit green, and the page that follows the voice.
//
// The sound player's worker never touches the window: its reports are posted
// to the window's queue and carried out here, on the window's thread, in the
// order in which they were made. So the colours of the cells, the playing
// range and the following flag change only between two messages, never while
// the layers paint or another message slot runs, and the worker never waits
// for the window.
#include "resources/resource.h"
#include "window/ReaderWindow.h"

namespace {
const Colour kSpokenColour(0, 159, 0);
const Colour kTextColour(0, 0, 0);
// How close to an edge of the window the spoken segment may come before the
// page follows it, or stops following.
const int kFollowMargin = 100;
const int kFollowStep = 5;
}  // namespace

void ReaderWindow::OnRightClick() {
    followScroll = false;
    if (playing) {
        LeavePlaying();
        if (player) player->RequestStop();
        return;
    }
    Point point;
    unsigned region = 0;
    if (!SegmentRegions().HitTest(MousePoint(point), region)) return;
    // Region j covers segment j of the table.
    const unsigned playback = player ? player->Play(region) : 0;
    if (playback == 0) return;  // nothing plays: the next right click tries again
    activePlayback = playback;
    playing = true;
    // The playing range still names what an earlier playback lit; until this
    // one lights a segment, nothing leads the page.
    playingRangeLit = false;
}

void ReaderWindow::LeavePlaying() {
    textLayer.SetRangeColour(kTextColour, playingFirstCell, playingLastCell);
    playingRangeLit = false;
    activePlayback = 0;
    playing = false;
}

void ReaderWindow::OnPlaybackReport(bool started, int index, unsigned playback) {
    if (playback == 0 || playback != activePlayback) return;
    if (started) {
        HighlightSegment(static_cast<unsigned>(index));
    } else {
        UnhighlightSegment(static_cast<unsigned>(index));
    }
}

// A playback that ended by itself (the book's end, a track that could not be
// played, a device that failed) ends for the window as a right click would end
// it: whatever it left green turns black, the page stops following, and the
// next right click plays again.
void ReaderWindow::OnPlaybackEnded(unsigned playback) {
    if (playback == 0 || playback != activePlayback) return;
    followScroll = false;
    LeavePlaying();
}

void ReaderWindow::HighlightSegment(unsigned index) {
    if (!playing) return;
    Segment segment;
    (void)GetSegment(index, segment);  // out of range: the fallback, which is not valid
    if (segment.IsValid() != 1) return;
    const unsigned base = LineStartCell(static_cast<unsigned>(segment.Line()));
    playingFirstCell = base + static_cast<unsigned>(segment.First());
    playingLastCell = base + static_cast<unsigned>(segment.Last());
    playingRangeLit = true;
    textLayer.SetRangeColour(kSpokenColour, playingFirstCell, playingLastCell);
    UpdateFollowScroll(playingLastCell);
}

void ReaderWindow::UnhighlightSegment(unsigned index) {
    Segment segment;
    (void)GetSegment(index, segment);
    if (segment.IsValid() != 1) return;
    const unsigned base = LineStartCell(static_cast<unsigned>(segment.Line()));
    textLayer.SetRangeColour(kTextColour, base + static_cast<unsigned>(segment.First()),
                             base + static_cast<unsigned>(segment.Last()));
}

// A new segment tests its last cell, the timer the first cell of the one
// being spoken: following starts once the voice nears the bottom edge and
// stops once the spoken segment has come up near the top.
void ReaderWindow::UpdateFollowScroll(unsigned cell) {
    const int top = textLayer.Cell(cell).Top();
    const int offset = ScrollOffset();
    const int height = ClientRect().Height();
    if (top > offset + height - kFollowMargin && playing) {
        followScroll = true;
        return;
    }
    if (top < offset + kFollowMargin) followScroll = false;
}

// Only a segment that the current playback has lit leads the page: the
// range that an earlier playback left behind may lie anywhere below.
void ReaderWindow::OnTimer(UINT_PTR) {
    if (!playingRangeLit) return;
    UpdateFollowScroll(playingFirstCell);
    if (!followScroll) return;
    ScrollDown(kFollowStep, 1);
}

bool ReaderWindow::StopPlaybackForExit(DWORD timeoutMs) {
    activePlayback = 0;
    return player ? player->Shutdown(timeoutMs) : true;
}

// ---------------------------------------------------------------------------
// The player's host, on its worker thread: post and return.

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
