#include "audio/SlotRing.h"

#include "audio/WaveOut.h"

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
    // After the device has returned a buffer it lets go of it; should it
    // still claim it, the chunk is left to it rather than freed under it.
    if (WaveOut::Unprepare(device, &slot.header) == MMSYSERR_NOERROR) {
        slot.FreeChunk();
    } else {
        slot.AbandonChunk();
    }
    slot.queued = false;
}

void SlotRing::FreeSlotNames() {
    for (PlaySlot& slot : slots) slot.range.FreeName();
}
