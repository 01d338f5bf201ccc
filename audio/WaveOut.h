#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "base/KernelHandles.h"
#include "base/UniqueHandle.h"

// The player's calls of the wave output, and its loading of the sound
// library and counting of the devices before them, each passed straight to
// the system. Tests and the benchmark may watch them, and tests may have one
// fail, as no real device or library can be made to fail on demand.
enum class WaveOutCall { Open, Prepare, Write, Unprepare, Reset, Close, LoadSoundLibrary, CountDevices };

class WaveOutProbe {
public:
    virtual ~WaveOutProbe() = default;
    // Before each call: a result other than MMSYSERR_NOERROR is returned in
    // place of calling the system.
    virtual MMRESULT Before(WaveOutCall call) {
        (void)call;
        return MMSYSERR_NOERROR;
    }
    // Before a device is opened, with the callback and the instance that it
    // is to call back with: a test may put a callback of its own between
    // the device and the player's, to hold back or reorder what it reports.
    virtual void Opening(DWORD_PTR& callback, DWORD_PTR& instance) {
        (void)callback;
        (void)instance;
    }
    // Before a header is prepared, with what the player has set in it: the
    // benchmark compares chunk flags this way.
    virtual void Preparing(WAVEHDR& header) { (void)header; }
    // Before a chunk is written: true keeps it from the system and answers
    // the write with MMSYSERR_NOERROR, as a device that takes a chunk and
    // never plays it nor gives it back, even when told to drop it.
    virtual bool Withholds(HWAVEOUT device, WAVEHDR& header) {
        (void)device;
        (void)header;
        return false;
    }
    // After each call that reached the system, with its result.
    virtual void After(WaveOutCall call, MMRESULT result, const WAVEHDR* header) {
        (void)call;
        (void)result;
        (void)header;
    }
};

// None by default; the probe must outlive every call made while it is set.
void SetWaveOutProbe(WaveOutProbe* probe);

namespace WaveOut {
// Loads the sound library into `library`, with every function that the
// reader may call in it; MMSYSERR_NODRIVER, and nothing loaded, when the DLL
// or one of them cannot be loaded. Nothing else here may be called before
// it has succeeded.
[[nodiscard]] MMRESULT LoadSoundLibrary(UniqueModule& library);
// Counts the devices, which loads the library's sound drivers; the counts
// themselves say nothing that opening a device does not.
void CountDevices();
[[nodiscard]] MMRESULT Open(HWAVEOUT* device, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance);
[[nodiscard]] MMRESULT Prepare(HWAVEOUT device, WAVEHDR* header);
[[nodiscard]] MMRESULT Write(HWAVEOUT device, WAVEHDR* header);
[[nodiscard]] MMRESULT Unprepare(HWAVEOUT device, WAVEHDR* header);
[[nodiscard]] MMRESULT Reset(HWAVEOUT device);
[[nodiscard]] MMRESULT Close(HWAVEOUT device);
}  // namespace WaveOut

// The one open device of the player: closed by its owner, once.
struct CloseWaveOut {
    // Whatever the result, the handle is not used again.
    void operator()(HWAVEOUT device) const { (void)WaveOut::Close(device); }
};
using WaveOutDevice = UniqueHandle<HWAVEOUT, CloseWaveOut>;
