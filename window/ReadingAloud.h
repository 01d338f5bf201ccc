#pragma once

#include <windows.h>

#include "base/Geometry.h"

class ReaderWindow;

// Reading aloud as the window shows it: whether it counts as playing, the
// playback whose reports it carries out, the playing range lit green and the
// page that follows the voice. Everything here runs on the window's thread;
// the sound player's reports reach it through the window's queue.
class ReadingAloud {
public:
    explicit ReadingAloud(ReaderWindow& ownerWindow) : window(ownerWindow) {}
    ReadingAloud(const ReadingAloud&) = delete;
    ReadingAloud& operator=(const ReadingAloud&) = delete;

    // A right click at `mouse` (document coordinates): stops what plays,
    // else plays the segment under it.
    void PlayOrStop(const Point& mouse);
    // The user has moved the page, or clicked: it no longer follows the voice.
    void StopFollowing() { followScroll = false; }

    void HighlightSegment(unsigned index);
    void UnhighlightSegment(unsigned index);
    void UpdateFollowScroll(unsigned cell);
    // A tick of the follow timer.
    void FollowVoice();
    // A report of the player's worker, carried out here on the window's thread.
    void OnPlaybackReport(bool started, int index, unsigned playback);
    void OnPlaybackEnded(unsigned playback);
    // Stops the playback and waits up to `timeoutMs` for the player's worker;
    // false when it still runs.
    [[nodiscard]] bool StopForExit(DWORD timeoutMs);

    bool Playing() const { return playing; }
    unsigned ActivePlayback() const { return activePlayback; }
    bool FollowingScroll() const { return followScroll; }
    unsigned PlayingFirstCell() const { return playingFirstCell; }
    unsigned PlayingLastCell() const { return playingLastCell; }
    bool PlayingRangeLit() const { return playingRangeLit; }

private:
    // The window no longer counts as playing: the playing range turns black.
    void LeavePlaying();
    // The cells of segment `index` on the page; false, and nothing written,
    // for a segment that is not valid or not in the table.
    [[nodiscard]] bool SegmentCells(unsigned index, unsigned& first, unsigned& last);

    ReaderWindow& window;
    bool playing = false;
    bool followScroll = false;
    // The cells of the segment lit last, kept when the playback stops.
    unsigned playingFirstCell = 0;
    unsigned playingLastCell = 0;
    // The playback whose reports the window carries out; 0 for none. Reports
    // of a playback stopped or replaced since colour nothing.
    unsigned activePlayback = 0;
    // Set once the current playback has lit a segment: the playing range is
    // then its own, not one left over from an earlier playback.
    bool playingRangeLit = false;
};
