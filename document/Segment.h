#pragma once

#include "document/TrackTime.h"
#include "base/WideString.h"

// One spoken segment: a character range of one line tied to a stretch of one
// track file. A gap between segments is a Segment with valid 0.
class Segment {
public:
    Segment() = default;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    virtual ~Segment() = default;

    void SetTextRange(int firstUnit, int lastUnit, int lineIndex) {
        first = firstUnit;
        last = lastUnit;
        line = lineIndex;
        valid = 1;
    }
    // A copy for the sound player takes the line across on its own.
    void SetLine(int lineIndex) { line = lineIndex; }
    // Copies a name and two times; the line is left as it was.
    void MakeGap(const WideString& name, const TrackTime& startTime, const TrackTime& endTime,
                 int isValid, int firstUnit, int lastUnit);

    TrackTime& StartTime() { return start; }
    TrackTime& EndTime() { return end; }
    WideString& TrackName() { return trackName; }
    const TrackTime& StartTime() const { return start; }
    const TrackTime& EndTime() const { return end; }
    const WideString& TrackName() const { return trackName; }
    int First() const { return first; }
    int Last() const { return last; }
    int Line() const { return line; }
    int IsValid() const { return valid; }

private:
    TrackTime start;
    TrackTime end;
    int line = 0;
    int first = 0;
    int last = 0;
    WideString trackName;
    int valid = 0;
};
