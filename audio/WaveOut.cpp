/*
 * Each wave output call passes through one helper, which lets a probe, when one is set, answer in
 * place of the system or watch the result. The probe pointer is atomic because a test's thread
 * sets it while the worker's thread reads it on each call. A few calls first hand the probe the
 * values they are about to pass, so it can change or hold them back.
 */
#include "audio/WaveOut.h"

#include <atomic>

#include "audio/SoundLibrary.h"

namespace {
// Set by a test's thread, read by the worker's.
std::atomic<WaveOutProbe*> currentProbe{nullptr};

template <typename Call>
MMRESULT Through(WaveOutCall call, const WAVEHDR* header, Call system) {
    WaveOutProbe* probe = currentProbe.load();
    if (probe) {
        // A forced result skips both the system call and After, so After only ever sees calls that
        // reached the system.
        const MMRESULT forced = probe->Before(call);
        if (forced != MMSYSERR_NOERROR) return forced;
    }
    const MMRESULT result = system();
    if (probe) probe->After(call, result, header);
    return result;
}
}  // namespace

void SetWaveOutProbe(WaveOutProbe* probe) { currentProbe.store(probe); }

namespace WaveOut {
MMRESULT LoadSoundLibrary(UniqueModule& library) {
    return Through(WaveOutCall::LoadSoundLibrary, nullptr, [&] {
        library = LoadSoundLibraryAsLinked();
        // An empty module becomes MMSYSERR_NODRIVER here, so a probe's After sees a failed load
        // like any other failed call.
        return library ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
    });
}

void CountDevices() {
    (void)Through(WaveOutCall::CountDevices, nullptr, [] {
        (void)auxGetNumDevs();
        (void)waveOutGetNumDevs();
        return MMSYSERR_NOERROR;
    });
}

MMRESULT Open(HWAVEOUT* device, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance) {
    WaveOutProbe* probe = currentProbe.load();
    // Opening may rewrite callback and instance, and the lambda captures them by reference, so
    // waveOutOpen gets the probe's replacements.
    if (probe) probe->Opening(callback, instance);
    return Through(WaveOutCall::Open, nullptr,
                   [&] { return waveOutOpen(device, WAVE_MAPPER, format, callback, instance, CALLBACK_FUNCTION); });
}

MMRESULT Prepare(HWAVEOUT device, WAVEHDR* header) {
    WaveOutProbe* probe = currentProbe.load();
    if (probe && header) probe->Preparing(*header);
    return Through(WaveOutCall::Prepare, header,
                   [&] { return waveOutPrepareHeader(device, header, sizeof(WAVEHDR)); });
}

MMRESULT Write(HWAVEOUT device, WAVEHDR* header) {
    WaveOutProbe* probe = currentProbe.load();
    // A withheld chunk bypasses Through entirely, so neither Before nor After sees that write.
    if (probe && header && probe->Withholds(device, *header)) return MMSYSERR_NOERROR;
    return Through(WaveOutCall::Write, header, [&] { return waveOutWrite(device, header, sizeof(WAVEHDR)); });
}

MMRESULT Unprepare(HWAVEOUT device, WAVEHDR* header) {
    return Through(WaveOutCall::Unprepare, header,
                   [&] { return waveOutUnprepareHeader(device, header, sizeof(WAVEHDR)); });
}

MMRESULT Reset(HWAVEOUT device) {
    return Through(WaveOutCall::Reset, nullptr, [&] { return waveOutReset(device); });
}

MMRESULT Close(HWAVEOUT device) {
    return Through(WaveOutCall::Close, nullptr, [&] { return waveOutClose(device); });
}
}  // namespace WaveOut
