/*
 * Fills ranges: times go field by field into PlayTime, and names come from AllocateName, copied
 * whole or unit by unit. CopyFrom and the segment constructor rely on AllocateName freeing the old
 * name first, so a failed allocation leaves no name.
 */
#include "audio/PlayRange.h"

#include <string.h>
#include <tchar.h>
#include <wchar.h>

#include "base/TextVariant.h"

void PlayRangeBase::SetStart(const TimeFields& time) {
    start.SetTime(time.Hours(), time.Minutes(), time.Seconds(), time.Milliseconds());
}

void PlayRangeBase::SetEnd(const TimeFields& time) {
    end.SetTime(time.Hours(), time.Minutes(), time.Seconds(), time.Milliseconds());
}

TCHAR* PlayRangeBase::AllocateName(unsigned n) {
    FreeName();
    // For n with all bits set, n + 1 would wrap to zero, so it is refused as no name.
    if (n == 0xFFFFFFFFu || !trackName.AllocateForOverwrite(n + 1)) return nullptr;
    return trackName.Get();
}

void PlayRangeBase::CopyFrom(const PlayRangeBase& source) {
    if (&source != this) {
        if (const TCHAR* name = source.TrackName()) {
            const unsigned length = static_cast<unsigned>(_tcslen(name));
            TCHAR* copy = AllocateName(length);
            if (copy) memcpy(copy, name, (length + 1) * sizeof(TCHAR));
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
    // Only an IsValid of exactly 1 keeps the index; any other value gives -1.
    SetSegmentIndex(segment.IsValid() == 1 ? index : -1);
}

bool SameTrackName(const TCHAR* a, const TCHAR* b) {
    // A missing name never matches, not even another missing one.
    if (!a || !b) return false;
    return SameFileName(a, b);
}
