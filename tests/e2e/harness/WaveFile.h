// A RIFF "WAVE" file as a test reads it, by walking its chunks: the format
// and the body of its "data" chunk. Independent of the program's own reader,
// so that tests can check that reader against it.
#pragma once

#include <optional>
#include <string>

namespace e2e {

struct WaveFile {
    unsigned formatTag = 0;
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned bits = 0;
    unsigned avgBytes = 0;
    unsigned blockAlign = 0;
    std::string data;  // the body of the "data" chunk
};

std::optional<WaveFile> ReadWaveFile(const std::wstring& path);

// What a wave output that runs dry plays: whole frames (whole blocks of a
// compressed format) of one byte, 0x80 for 8-bit PCM and 0 for the rest.
struct DeviceSilence {
    size_t frameBytes = 0;
    char byte = 0;
};

// The silence of a track's format: its blockAlign frames.
DeviceSilence SilenceOf(const WaveFile& wave);

// Where captured sound parts from the expected bytes, counted in captured
// bytes; nothing when it holds them all in order (or, when `prefixWillDo`,
// the first of them) with nothing in between or after but `silence`. A wave
// output that runs dry fills in silence (under load, and between its last
// buffer and its closing), and it does so in whole frames, between two
// frames of the sound: a stray or lost byte, which garbles every sample
// after it, is a mismatch even where it is silence. Gaps that the player
// leaves are measured by the benchmark instead.
std::optional<size_t> SoundMismatch(const std::string& captured, const std::string& expected,
                                    const DeviceSilence& silence, bool prefixWillDo = false);

}  // namespace e2e
