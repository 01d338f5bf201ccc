#pragma once

#include <windows.h>

#include "base/UniqueArray.h"
#include "document/Segment.h"
#include "document/TrackTime.h"

// One stretch of one track: the track file's name, where the stretch begins
// and ends, and the segment that it speaks (-1 for the stretch between two
// segments). The name is the range's own copy, in the text of the variant's
// file calls: UTF-16, or one byte per unit in the ANSI variant.
class PlayRangeBase {
public:
    PlayRangeBase() = default;
    PlayRangeBase(const PlayRangeBase&) = delete;
    PlayRangeBase& operator=(const PlayRangeBase&) = delete;
    virtual ~PlayRangeBase() = default;

    unsigned StartMilliseconds() const { return start.ToMilliseconds(); }
    unsigned EndMilliseconds() const { return end.ToMilliseconds(); }
    void SetStart(const TimeFields& time);
    void SetEnd(const TimeFields& time);
    void SetSegmentIndex(int index) { segmentIndex = index; }
    int SegmentIndex() const { return segmentIndex; }

    // Null when the range has no name: no track file answers to it.
    const TCHAR* TrackName() const { return trackName.Get(); }
    // Room for n units and a terminator, uninitialised, as the new name; null
    // (and no name) when memory is short.
    TCHAR* AllocateName(unsigned n);
    void FreeName() { trackName.Reset(); }

    // Takes the source's name (a copy of its own), times and segment. A source
    // without a name, or a copy that finds no memory, leaves this range without
    // one: never with the name of the track it named before.
    void CopyFrom(const PlayRangeBase& source);

private:
    UniqueArray<TCHAR> trackName;
    PlayTime start;
    PlayTime end;
    int segmentIndex = -1;
};

// A range made from a segment of the table, or from a gap between two.
class PlayRange : public PlayRangeBase {
public:
    PlayRange() = default;
    // The segment's name, its two times and `index`, or -1 when the segment is
    // not valid (a gap, or the fallback of an index outside the table).
    PlayRange(const Segment& segment, int index);
    ~PlayRange() override = default;
};

// Plain comparison of two names as the variant's file calls see them.
bool SameTrackName(const TCHAR* a, const TCHAR* b);
