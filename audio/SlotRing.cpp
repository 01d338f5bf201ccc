#include "audio/SlotRing.h"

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

bool SlotRing::Holds(const WAVEHDR* header) const {
    for (const PlaySlot& slot : slots) {
        if (&slot.header == header) return true;
    }
    return false;
}
