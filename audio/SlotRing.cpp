#include "audio/SlotRing.h"

bool SlotRing::SignalTo(HANDLE event) {
    HANDLE own = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!event || !DuplicateHandle(process, event, process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) return false;
    wakeUp.Reset(own);
    return true;
}

void SlotRing::QueueCurrentSlot() {
    CurrentSlot().queued = true;
    index = (index + 1) & kIndexMask;
}

int SlotRing::OldestQueuedSlot() const {
    for (unsigned k = 0; k < kSlotCount; ++k) {
        const unsigned i = (index + k) & kIndexMask;
        if (slots[i].queued) return static_cast<int>(i);
    }
    return -1;
}

void SlotRing::ReleaseSlot(unsigned i, HWAVEOUT device) {
    PlaySlot& slot = Slot(i);
    // After the device has returned a buffer it lets go of it.
    slot.ReleaseChunk(device);
    slot.queued = false;
}

void SlotRing::FreeSlotNames() {
    for (PlaySlot& slot : slots) slot.range.FreeName();
}

// A callback counts itself in before it touches anything and out as its
// very last step: the worker may see a mark and free the ring while the
// callback is still signalling, unless it waits for the count. The close's
// notice comes last of all the device's messages, so no callback can begin
// once the worker has seen it with the count at zero.
void SlotRing::Called(UINT message, const WAVEHDR* header) {
    callbacksRunning.fetch_add(1);
    if (message == WOM_DONE) MarkReturned(header);
    if (message == WOM_CLOSE) devicesOpen.fetch_sub(1);
    callbacksRunning.fetch_sub(1);
}

// The slot is told by the header's place, not by anything written in it.
void SlotRing::MarkReturned(const WAVEHDR* header) {
    for (unsigned i = 0; i < kSlotCount; ++i) {
        if (&slots[i].header != header) continue;
        returned[i].store(true);
        if (wakeUp) (void)SetEvent(wakeUp.Get());
        return;
    }
}

bool SlotRing::TakeReturned(unsigned i) { return returned[i & kIndexMask].exchange(false); }

bool SlotRing::AllQueuedReturned() const {
    for (unsigned i = 0; i < kSlotCount; ++i) {
        if (slots[i].queued && !returned[i].load()) return false;
    }
    return true;
}
