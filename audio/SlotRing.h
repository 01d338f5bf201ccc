#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <atomic>

#include "audio/PlayRange.h"
#include "audio/PlaySlot.h"
#include "base/KernelHandles.h"

// The player's buffer slots in a ring, and the index of the current slot:
// the one that the next chunk goes into. Chunks are written in ring order
// and the device returns them in the order written. Only the player's worker
// touches the ring, but for the marks of returned chunks, which the device's
// callback sets.
//
// The ring is what a device is opened with: its callback reaches this ring
// and nothing else, and the ring signals the worker through a handle of its
// own. So a device that the player has given up with its ring can still call
// back when the player has gone, and touch nothing that was freed.
class SlotRing {
public:
    static constexpr unsigned kSlotCount = 4;
    // Ring indexes wrap by masking, which only a power of two allows.
    static constexpr unsigned kIndexMask = kSlotCount - 1;
    static_assert(kSlotCount != 0 && (kSlotCount & kIndexMask) == 0, "the slot count must be a power of two");

    SlotRing() = default;
    SlotRing(const SlotRing&) = delete;
    SlotRing& operator=(const SlotRing&) = delete;

    // Takes a handle of its own to the event that a returned chunk sets;
    // false when none can be had.
    [[nodiscard]] bool SignalTo(HANDLE wakeUp);

    PlaySlot& Slot(unsigned i) { return slots[i & kIndexMask]; }
    PlaySlot& CurrentSlot() { return slots[index]; }
    const PlaySlot& CurrentSlot() const { return slots[index]; }
    unsigned PreviousIndex() const { return (index + kIndexMask) & kIndexMask; }
    PlaySlot& PreviousSlot() { return slots[PreviousIndex()]; }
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

    // The device's callback, with what the device reports: a returned chunk
    // is marked (MarkReturned), the close's notice is counted. Nothing of
    // the ring is touched once it has left the count of running callbacks.
    void Called(UINT message, const WAVEHDR* header);
    // Marks the slot whose header came back and signals. Any other header is
    // none of this ring's and changes nothing.
    void MarkReturned(const WAVEHDR* header);
    // A device is about to be opened with the ring: it may call back until
    // its close's notice. NotOpened when the open failed: none will.
    void Opening() { devicesOpen.fetch_add(1); }
    void NotOpened() { devicesOpen.fetch_sub(1); }
    // Whether no device can call back into the ring any more: every device
    // opened with it has sent its close's notice, the last message a device
    // sends, and no callback is still running. Only then may the ring go.
    // (The notice first: a callback counts itself in before it counts the
    // close, so a count read after the close's shows it still running.)
    bool CallbacksOver() const { return devicesOpen.load() == 0 && callbacksRunning.load() == 0; }
    // Whether slot i's chunk has come back since it was last taken; takes the mark.
    [[nodiscard]] bool TakeReturned(unsigned i);
    bool Returned(unsigned i) const { return returned[i & kIndexMask].load(); }
    // Whether every chunk that the device holds has come back.
    bool AllQueuedReturned() const;

private:
    PlaySlot slots[kSlotCount];
    unsigned index = 0;
    std::atomic<bool> returned[kSlotCount] = {};
    UniqueKernelHandle wakeUp;
    std::atomic<int> devicesOpen{0};
    std::atomic<int> callbacksRunning{0};
};
