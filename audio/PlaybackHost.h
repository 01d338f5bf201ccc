#pragma once

#include "document/Segment.h"

// What the sound player needs of the window that owns it. Every call comes
// from the player's worker thread, so none may touch a window directly.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;

    // Copies segment `index` of the book's table into `out`; the table's
    // fallback segment (valid flag 0) and false when the index is outside it.
    virtual bool GetSegment(unsigned index, Segment& out) = 0;

    // The segment `index` of playback `playback` has been heard to its end, or
    // begins to be heard. Must return at once: the window carries the reports
    // out on its own thread, in the order in which they were made.
    virtual void SegmentFinished(int index, unsigned playback) = 0;
    virtual void SegmentStarted(int index, unsigned playback) = 0;

    // Playback `playback` has ended by itself: its last range has been
    // heard, a track could not be played or the device failed. Comes after
    // every segment report of the playback, and never for one that was
    // stopped or replaced. Must return at once, like the segment reports.
    virtual void PlaybackEnded(unsigned playback) = 0;

    // The track of the range in hand cannot be played as a WAV file. Returns
    // when the user has dismissed what it shows; the playback then ends.
    virtual void TrackMissing() = 0;
};
