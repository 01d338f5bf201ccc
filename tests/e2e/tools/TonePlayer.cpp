// Plays the known sound of TonePattern.h through the wave mapper and waits
// until the device is done with it. Without a pause it queues all buffers at
// once; with one, it lets the device run dry for that long after each buffer
// (before queueing the next, and before closing), as a starved or slow player
// would.
// Usage: e2e_toneplayer [buffers [pause in ms]]. Exit code 0, or 10 + the
// failing MMRESULT, or 2 for a bad argument.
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
    const int pauseMs = argc > 2 ? std::atoi(argv[2]) : 0;
    if (buffers < 1 || buffers > 16 || pauseMs < 0 || pauseMs > 10000) return 2;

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
    // Waits until the device is done with `header` and takes it back; the
    // exit code when that fails.
    auto finish = [&](WAVEHDR& header) -> int {
        while (!(header.dwFlags & WHDR_DONE))
            if (WaitForSingleObject(done, 10000) == WAIT_TIMEOUT) return Failed("waiting for the device", 0);
        const MMRESULT unprepared = waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
        return unprepared == MMSYSERR_NOERROR ? 0 : Failed("waveOutUnprepareHeader", unprepared);
    };
    for (int b = 0; b < buffers; ++b) {
        data[b] = tone::BufferBytes(b);
        headers[b].lpData = data[b].data();
        headers[b].dwBufferLength = static_cast<DWORD>(data[b].size());
        if ((result = waveOutPrepareHeader(device, &headers[b], sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
            return Failed("waveOutPrepareHeader", result);
        if ((result = waveOutWrite(device, &headers[b], sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
            return Failed("waveOutWrite", result);
        if (pauseMs > 0) {
            if (const int failed = finish(headers[b])) return failed;
            Sleep(static_cast<DWORD>(pauseMs));
        }
    }
    if (pauseMs == 0) {
        for (WAVEHDR& header : headers)
            if (const int failed = finish(header)) return failed;
    }
    if ((result = waveOutClose(device)) != MMSYSERR_NOERROR) return Failed("waveOutClose", result);
    (void)CloseHandle(done);  // the process ends next
    return 0;
}
