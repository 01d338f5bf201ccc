#include "audio/PlayRange.h"

#include <string.h>
#include <tchar.h>
#include <wchar.h>

#include <new>

#include "base/BoundedArray.h"
#include "base/TextVariant.h"

void PlayRangeBase::SetStart(const TimeFields& time) {
    start.SetTime(time.Hours(), time.Minutes(), time.Seconds(), time.Milliseconds());
}

void PlayRangeBase::SetEnd(const TimeFields& time) {
    end.SetTime(time.Hours(), time.Minutes(), time.Seconds(), time.Milliseconds());
}

TCHAR* PlayRangeBase::AllocateName(unsigned n) {
    FreeName();
    if (n == 0xFFFFFFFFu || AllocationFaults::ConsumeFailure()) return nullptr;
    trackName = new (std::nothrow) TCHAR[n + 1];
    return trackName;
}

void PlayRangeBase::FreeName() {
    delete[] trackName;
    trackName = nullptr;
}

void PlayRangeBase::CopyFrom(const PlayRangeBase& source) {
    if (&source != this) {
        if (source.trackName) {
            const unsigned length = static_cast<unsigned>(_tcslen(source.trackName));
            TCHAR* copy = AllocateName(length);
            if (copy) memcpy(copy, source.trackName, (length + 1) * sizeof(TCHAR));
        } else {
            FreeName();
        }
        SetStart(source.start);
        SetEnd(source.end);
        segmentIndex = source.segmentIndex;
    }
}

PlayRange::PlayRange(const Segment& segment, int index) {
    SetStart(segment.StartTime());
    SetEnd(segment.EndTime());
    const WideString& name = segment.TrackName();
    const unsigned n = name.count;
    TCHAR* copy = AllocateName(n);
    if (copy) {
        for (unsigned i = 0; i < n; ++i) copy[i] = VariantUnit(name.At(i));  // the ANSI variant's file calls take bytes
        copy[n] = 0;
    }
    SetSegmentIndex(segment.IsValid() == 1 ? index : -1);
}

bool SameTrackName(const TCHAR* a, const TCHAR* b) {
    if (!a || !b) return false;
    return SameFileName(a, b);
}
