// Plays the known sound of TonePattern.h through the wave mapper, queueing
// all buffers at once, and waits until the device is done with them.
// Usage: e2e_toneplayer [buffers]. Exit code 0, or 10 + the failing
// MMRESULT, or 2 for a bad argument.
#include "TonePattern.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Failed(const char* what, MMRESULT result) {
    std::fprintf(stderr, "%s failed: MMRESULT %u\n", what, result);
    return 10 + static_cast<int>(result);
}

}  // namespace

int main(int argc, char** argv) {
    const int buffers = argc > 1 ? std::atoi(argv[1]) : 2;
    if (buffers < 1 || buffers > 16) return 2;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = tone::kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = tone::kRate * 2;

    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!done) return 3;
    HWAVEOUT device = nullptr;
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                                  CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) return Failed("waveOutOpen", result);

    std::vector<std::string> data(static_cast<size_t>(buffers));
    std::vector<WAVEHDR> headers(static_cast<size_t>(buffers));
    for (int b = 0; b < buffers; ++b) {
        data[b] = tone::BufferBytes(b);
        headers[b].lpData = data[b].data();
        headers[b].dwBufferLength = static_cast<DWORD>(data[b].size());
        if ((result = waveOutPrepareHeader(device, &headers[b], sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
            return Failed("waveOutPrepareHeader", result);
        if ((result = waveOutWrite(device, &headers[b], sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
            return Failed("waveOutWrite", result);
    }
    for (WAVEHDR& header : headers) {
        while (!(header.dwFlags & WHDR_DONE))
            if (WaitForSingleObject(done, 10000) == WAIT_TIMEOUT) return Failed("waiting for the device", 0);
        if ((result = waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
            return Failed("waveOutUnprepareHeader", result);
    }
    if ((result = waveOutClose(device)) != MMSYSERR_NOERROR) return Failed("waveOutClose", result);
    (void)CloseHandle(done);  // the process ends next
    return 0;
}
