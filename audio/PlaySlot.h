#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "audio/PlayRange.h"

// One of the four buffers through which the player's chunks reach the wave
// output: the header handed to the device, the device, whether the device
// holds the chunk now, whether it is its range's last, and the range.
class PlaySlot {
public:
    PlaySlot() { ResetHeader(header); }
    PlaySlot(const PlaySlot&) = delete;
    PlaySlot& operator=(const PlaySlot&) = delete;
    ~PlaySlot() { FreeChunk(); }

    // No chunk, no length, no slot number (all bits set), one loop.
    static void ResetHeader(WAVEHDR& header);
    void FreeChunk();

    WAVEHDR header;
    HWAVEOUT device = nullptr;
    bool queued = false;
    bool lastChunk = false;
    PlayRangeBase range;
};
