/*
 * Keeps given-up devices in a singly linked list, newest first, each entry owning its device and
 * ring. CloseReturned walks the list through a pointer to each link, so an entry can be unlinked
 * in place. The destructor sweeps once more, then frees only the entries, releasing device and
 * ring unclosed.
 */
#include "audio/GivenUpDevices.h"

#include <new>

GivenUpDevices::~GivenUpDevices() {
    CloseReturned();
    while (first) {
        Entry* entry = first;
        first = entry->next;
        (void)entry->device.Release();
        (void)entry->ring.release();
        delete entry;
    }
}

bool GivenUpDevices::Take(WaveOutDevice& device, std::unique_ptr<SlotRing>& ring) {
    // With nothrow new, a shortage returns false before either argument is moved from.
    Entry* entry = new (std::nothrow) Entry;
    if (!entry) return false;
    entry->device = std::move(device);
    entry->ring = std::move(ring);
    entry->next = first;
    first = entry;
    return true;
}

void GivenUpDevices::CloseReturned() {
    Entry** link = &first;
    while (Entry* entry = *link) {
        if (entry->device && entry->ring->AllQueuedReturned()) {
            for (unsigned i = 0; i < SlotRing::kSlotCount; ++i) {
                if (entry->ring->Slot(i).queued) entry->ring->ReleaseSlot(i, entry->device.Get());
            }
            entry->device.Reset();
        }
        // A closed device may still be calling back, and its close's notice
        // may come later still: the ring stays until neither can be.
        if (entry->device || !entry->ring->CallbacksOver()) {
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        delete entry;
    }
}
