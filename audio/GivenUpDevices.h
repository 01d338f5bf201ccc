#pragma once

#include <memory>

#include "audio/SlotRing.h"
#include "audio/WaveOut.h"

// Devices that kept their chunks even when told to drop them, each with the
// ring its chunks lie in. Such a device may still read the chunks and their
// headers and call back into the ring, so neither is freed nor the device
// closed until every chunk it holds has come back; then it is closed, and its
// ring freed once the device can no longer call back into it. The list is
// looked at when the player's worker wakes and when a playback starts: a
// device whose chunks come back while no playback runs stays open until the
// next one starts. Used by the player's worker alone, and by the player once
// its worker has ended.
class GivenUpDevices {
public:
    GivenUpDevices() = default;
    GivenUpDevices(const GivenUpDevices&) = delete;
    GivenUpDevices& operator=(const GivenUpDevices&) = delete;
    // Closes the devices whose chunks have come back. The others, and those
    // that may still call back, may do so for as long as the process runs:
    // they and their rings are left to them, never freed.
    ~GivenUpDevices();

    // Takes the device and its ring over; false, and both left where they
    // were, when memory is short.
    [[nodiscard]] bool Take(WaveOutDevice& device, std::unique_ptr<SlotRing>& ring);
    // Closes every device whose chunks have all come back, and frees the
    // ring of every closed one that can call back no more.
    void CloseReturned();

private:
    // The device is closed before the ring it was opened with goes; an entry
    // whose device is empty waits for the ring's callbacks to be over.
    struct Entry {
        std::unique_ptr<SlotRing> ring;
        WaveOutDevice device;
        Entry* next = nullptr;
    };
    Entry* first = nullptr;
};
