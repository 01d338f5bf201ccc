#include "audio/PlaySlot.h"

void PlaySlot::ResetHeader(WAVEHDR& header) {
    header.lpData = nullptr;
    header.dwBufferLength = 0;
    header.dwBytesRecorded = 0;
    header.dwUser = static_cast<DWORD_PTR>(-1);
    header.dwFlags = 0;
    header.dwLoops = 1;
    header.lpNext = nullptr;
    header.reserved = 0;
}

void PlaySlot::FreeChunk() {
    delete[] header.lpData;
    header.lpData = nullptr;
}
