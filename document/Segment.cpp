#include "document/Segment.h"

void Segment::MakeGap(const WideString& name, const TrackTime& startTime, const TrackTime& endTime,
                      int isValid, int firstUnit, int lastUnit) {
    trackName.Resize(name.count);
    for (unsigned i = 0; i < trackName.count; ++i) trackName.At(i) = name.At(i);
    start.SetTime(startTime.Hours(), startTime.Minutes(), startTime.Seconds(), startTime.Milliseconds());
    end.SetTime(endTime.Hours(), endTime.Minutes(), endTime.Seconds(), endTime.Milliseconds());
    valid = isValid;
    first = firstUnit;
    last = lastUnit;
}
