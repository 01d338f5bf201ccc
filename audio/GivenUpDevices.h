#pragma once

#include <memory>

#include "audio/SlotRing.h"
#include "audio/WaveOut.h"

// Devices that kept their chunks even when told to drop them, each with the
// ring its chunks lie in. Such a device may still read the chunks and their
// headers and call back into the ring, so neither is freed nor the device
// closed until every chunk it holds has come back; then it is closed and its
// ring freed. Used by the player's worker alone, and by the player once its
// worker has ended.
class GivenUpDevices {
public:
    GivenUpDevices() = default;
    GivenUpDevices(const GivenUpDevices&) = delete;
    GivenUpDevices& operator=(const GivenUpDevices&) = delete;
    // Closes the devices whose chunks have come back. The others may call
    // back for as long as the process runs: they and their rings are left
    // to them, never freed.
    ~GivenUpDevices();

    // Takes the device and its ring over; false, and both left where they
    // were, when memory is short.
    [[nodiscard]] bool Take(WaveOutDevice& device, std::unique_ptr<SlotRing>& ring);
    // Closes every device whose chunks have all come back, and frees its ring.
    void CloseReturned();

private:
    // The device is closed before the ring it was opened with goes.
    struct Entry {
        std::unique_ptr<SlotRing> ring;
        WaveOutDevice device;
        Entry* next = nullptr;
    };
    Entry* first = nullptr;
};
