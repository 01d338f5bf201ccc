#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "audio/PlayRange.h"
#include "base/UniqueArray.h"

// One of the buffers through which the player's chunks reach the wave
// output: the header handed to the device, the chunk it points to, whether
// the device holds the chunk now, whether it is its range's last, and the
// range. The device itself is the player's: no slot keeps a copy of it.
class PlaySlot {
public:
    PlaySlot() { ResetHeader(header); }
    PlaySlot(const PlaySlot&) = delete;
    PlaySlot& operator=(const PlaySlot&) = delete;
    ~PlaySlot() = default;

    // No chunk, no length, no slot number (all bits set), one loop.
    static void ResetHeader(WAVEHDR& header);
    // A new chunk of `size` bytes, uninitialised, as the header's data; the
    // chunk held before is freed. False (and no chunk) when memory is short.
    [[nodiscard]] bool NewChunk(unsigned size);
    void FreeChunk();
    // Unprepares the header on `device` and frees the chunk. A chunk that
    // the device does not let go of is left to it, never freed under it;
    // either way the slot points at no chunk after.
    void ReleaseChunk(HWAVEOUT device);

    WAVEHDR header;
    bool queued = false;
    bool lastChunk = false;
    PlayRangeBase range;

private:
    UniqueArray<char> chunk;
};
