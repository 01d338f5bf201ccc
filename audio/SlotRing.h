#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "audio/PlayRange.h"
#include "audio/PlaySlot.h"

// The player's buffer slots in a ring, and the index of the current slot:
// the one that the next chunk goes into. Chunks are written in ring order
// and the device returns them in the order written. Only the player's worker
// touches the ring.
class SlotRing {
public:
    static constexpr unsigned kSlotCount = 4;
    // Ring indexes wrap by masking, which only a power of two allows.
    static constexpr unsigned kIndexMask = kSlotCount - 1;
    static_assert(kSlotCount != 0 && (kSlotCount & kIndexMask) == 0, "the slot count must be a power of two");

    SlotRing() = default;
    SlotRing(const SlotRing&) = delete;
    SlotRing& operator=(const SlotRing&) = delete;

    PlaySlot& Slot(unsigned i) { return slots[i & kIndexMask]; }
    PlaySlot& CurrentSlot() { return slots[index]; }
    const PlaySlot& CurrentSlot() const { return slots[index]; }
    PlaySlot& PreviousSlot() { return Slot(index + kIndexMask); }
    // The slot after slot i; every i from the last slot up wraps to slot 0.
    PlaySlot& NextSlot(unsigned i) { return slots[i < kIndexMask ? i + 1 : 0]; }
    unsigned RingIndex() const { return index; }

    // Back to slot 0, as every playback begins.
    void Restart() { index = 0; }
    void SetCurrentRange(const PlayRangeBase& range) { CurrentSlot().range.CopyFrom(range); }
    // The current slot's chunk is with the device; the next slot becomes current.
    void QueueCurrentSlot();
    bool IsCurrentSlotQueued() const { return slots[index].queued; }
    // The slot whose chunk the device returns next: the first queued one from
    // the current slot on. -1 when the device holds none.
    int OldestQueuedSlot() const;
    bool AnySlotQueued() const { return OldestQueuedSlot() >= 0; }
    // Unprepares slot i's header on `device`, frees its chunk and marks it
    // free. Its last-chunk flag, range and the rest of its header stay.
    void ReleaseSlot(unsigned i, HWAVEOUT device);
    void FreeSlotNames();
    // Whether `header` is the header of one of this ring's slots.
    bool Holds(const WAVEHDR* header) const;

private:
    PlaySlot slots[kSlotCount];
    unsigned index = 0;
};
