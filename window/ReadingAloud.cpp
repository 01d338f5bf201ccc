// Reading aloud as the window sees it: the right click that plays or stops,
// the spoken segment lit green, and the page that follows the voice.
//
// The sound player's worker never touches the window: its reports are posted
// to the window's queue and carried out here, on the window's thread, in the
// order in which they were made. So the colours of the cells, the playing
// range and the following flag change only between two messages, never while
// the layers paint or another message slot runs, and the worker never waits
// for the window.
#include "window/ReadingAloud.h"

#include "window/ReaderWindow.h"

namespace {
const Colour kSpokenColour(0, 159, 0);
const Colour kTextColour(0, 0, 0);
// How close to an edge of the window the spoken segment may come before the
// page follows it, or stops following.
const int kFollowMargin = 100;
// How far the page moves on each tick while it follows.
const int kFollowStep = 5;
}  // namespace

void ReadingAloud::PlayOrStop(const Point& mouse) {
    SegmentAudioPlayer* player = window.Player();
    if (playing) {
        LeavePlaying();
        if (player) player->RequestStop();
        return;
    }
    unsigned region = 0;
    if (!window.SegmentRegions().HitTest(mouse, region)) return;
    // Region j covers segment j of the table.
    const unsigned playback = player ? player->Play(region) : 0;
    if (playback == 0) return;  // nothing plays: the next right click tries again
    activePlayback = playback;
    playing = true;
    // The playing range still names what an earlier playback lit; until this
    // one lights a segment, nothing leads the page.
    playingRangeLit = false;
}

void ReadingAloud::LeavePlaying() {
    window.GetTextLayer().SetRangeColour(kTextColour, playingFirstCell, playingLastCell);
    playingRangeLit = false;
    activePlayback = 0;
    playing = false;
}

void ReadingAloud::OnPlaybackReport(bool started, int index, unsigned playback) {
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
void ReadingAloud::OnPlaybackEnded(unsigned playback) {
    if (playback == 0 || playback != activePlayback) return;
    followScroll = false;
    LeavePlaying();
}

bool ReadingAloud::SegmentCells(unsigned index, unsigned& first, unsigned& last) {
    Segment segment;
    (void)window.GetSegment(index, segment);  // out of range: the fallback, which is not valid
    if (segment.IsValid() != 1) return false;
    const unsigned base = window.LineStartCell(static_cast<unsigned>(segment.Line()));
    first = base + static_cast<unsigned>(segment.First());
    last = base + static_cast<unsigned>(segment.Last());
    return true;
}

void ReadingAloud::HighlightSegment(unsigned index) {
    if (!playing || !SegmentCells(index, playingFirstCell, playingLastCell)) return;
    playingRangeLit = true;
    window.GetTextLayer().SetRangeColour(kSpokenColour, playingFirstCell, playingLastCell);
    UpdateFollowScroll(playingLastCell);
}

void ReadingAloud::UnhighlightSegment(unsigned index) {
    unsigned first = 0;
    unsigned last = 0;
    if (SegmentCells(index, first, last)) window.GetTextLayer().SetRangeColour(kTextColour, first, last);
}

// A new segment tests its last cell, the timer the first cell of the one
// being spoken: following starts once the voice nears the bottom edge and
// stops once the spoken segment has come up near the top.
void ReadingAloud::UpdateFollowScroll(unsigned cell) {
    const int top = window.GetTextLayer().Cell(cell).Top();
    const int offset = window.ScrollOffset();
    const int height = window.ClientRect().Height();
    if (top > offset + height - kFollowMargin && playing) {
        followScroll = true;
        return;
    }
    if (top < offset + kFollowMargin) followScroll = false;
}

// Only a segment that the current playback has lit leads the page: the
// range that an earlier playback left behind may lie anywhere below.
void ReadingAloud::FollowVoice() {
    if (!playingRangeLit) return;
    UpdateFollowScroll(playingFirstCell);
    if (!followScroll) return;
    window.ScrollDown(kFollowStep, 1);
}

bool ReadingAloud::StopForExit(DWORD timeoutMs) {
    activePlayback = 0;
    SegmentAudioPlayer* player = window.Player();
    return player ? player->Shutdown(timeoutMs) : true;
}
