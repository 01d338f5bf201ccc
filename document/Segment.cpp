#include "document/Segment.h"

void Segment::MakeGap(const WideString& name, const TrackTime& startTime, const TrackTime& endTime,
                      int isValid, int firstUnit, int lastUnit) {
    // A name that cannot be copied leaves the copy without a name (which no
    // track file answers to), never with the name it had before.
    if (trackName.Resize(name.count)) {
        for (unsigned i = 0; i < trackName.count; ++i) trackName.At(i) = name.At(i);
    }
    start.SetTime(startTime.Hours(), startTime.Minutes(), startTime.Seconds(), startTime.Milliseconds());
    end.SetTime(endTime.Hours(), endTime.Minutes(), endTime.Seconds(), endTime.Milliseconds());
    valid = isValid;
    first = firstUnit;
    last = lastUnit;
}
