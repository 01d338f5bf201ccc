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

    // What becomes of a chunk that holds the whole sound of a segment whose
    // own range came out empty (the range before it was rounded up into the
    // block that holds it): that segment takes the chunk over from the
    // chunk's own range when the chunk begins to play. A chunk is taken over
    // once.
    enum class HandOver { None, Due, Done };

    // A chunk put into the slot belongs to its range alone.
    void ClearHandOver() {
        handOver = HandOver::None;
        handOverIndex = -1;
    }

    WAVEHDR header;
    bool queued = false;
    bool lastChunk = false;
    PlayRangeBase range;
    HandOver handOver = HandOver::None;
    int handOverIndex = -1;  // the segment that takes the chunk over, while Due

private:
    UniqueArray<char> chunk;
};
