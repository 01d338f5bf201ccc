// What the programs of this test played. The test's HOME holds an ALSA
// configuration whose default device is a `file` device over `null`: every
// opening of the wave output writes the bytes played into a new file,
// <base>, <base>.0001, <base>.0002, ..., with <base> the Unix path in
// QUILLORAS_AUDIO_CAPTURE (set per test program, since Wine hands the Unix
// environment, not a Windows one, on to the processes it starts).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e::audio {

std::optional<std::wstring> CaptureBase();

// The file of the `index`th opening of the device (counting from 0).
std::optional<std::wstring> StreamFile(size_t index);

// Removes every capture file; call before starting the program.
bool Reset();

// One entry per opening of the device, in order: the bytes played, with the
// silence that the device writes for each tick it stands dry (after a late
// player's last buffer until it closes, or between buffers that come late)
// wherever that happened. Compare their bytes with SoundMismatch, not for
// equality.
std::vector<std::string> Streams();
std::string AllBytes();

// Polls until at least `bytes` have been captured in all, filled-in silence
// included; false on timeout.
bool WaitForBytes(size_t bytes, DWORD timeoutMs);

}  // namespace e2e::audio
