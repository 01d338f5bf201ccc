/*
 * Manages a slot's chunk and keeps header.lpData pointing at it: it is set on every new chunk and
 * cleared on every free or release.
 */
#include "audio/PlaySlot.h"

#include "audio/WaveOut.h"

void PlaySlot::ResetHeader(WAVEHDR& header) {
    header.lpData = nullptr;
    header.dwBufferLength = 0;
    header.dwBytesRecorded = 0;
    header.dwUser = static_cast<DWORD_PTR>(-1);
    header.dwFlags = 0;
    // One loop, the same value FillCurrentSlot writes before each prepare.
    header.dwLoops = 1;
    header.lpNext = nullptr;
    header.reserved = 0;
}

bool PlaySlot::NewChunk(unsigned size) {
    const bool made = chunk.AllocateForOverwrite(size);
    header.lpData = chunk.Get();
    return made;
}

void PlaySlot::FreeChunk() {
    chunk.Reset();
    header.lpData = nullptr;
}

void PlaySlot::ReleaseChunk(HWAVEOUT device) {
    if (WaveOut::Unprepare(device, &header) == MMSYSERR_NOERROR) {
        chunk.Reset();
    } else {
        chunk.Abandon();
    }
    header.lpData = nullptr;
}
