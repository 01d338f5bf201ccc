#include "WaveFile.h"

#include "Report.h"
#include "WorkFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace e2e {
namespace {

std::uint32_t Le32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
std::uint16_t Le16(const std::string& bytes, size_t at) {
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

}  // namespace

std::optional<WaveFile> ReadWaveFile(const std::wstring& path) {
    std::string file;
    if (!ReadWholeFile(path, file) || file.size() < 12 || file.compare(0, 4, "RIFF") != 0 ||
        file.compare(8, 4, "WAVE") != 0) {
        Fail("no RIFF WAVE file at " + Narrow(path));
        return std::nullopt;
    }
    WaveFile wave;
    bool format = false;
    for (size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const std::uint32_t size = Le32(file, at + 4);
        if (id == "fmt " && at + 8 + 16 <= file.size()) {
            wave.formatTag = Le16(file, at + 8);
            wave.channels = Le16(file, at + 10);
            wave.rate = Le32(file, at + 12);
            wave.avgBytes = Le32(file, at + 16);
            wave.blockAlign = Le16(file, at + 20);
            wave.bits = Le16(file, at + 22);
            format = true;
        } else if (id == "data") {
            wave.data = file.substr(at + 8, size);
            if (format) return wave;
        }
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    Fail("no format and sound data in " + Narrow(path));
    return std::nullopt;
}

DeviceSilence SilenceOf(const WaveFile& wave) {
    return {wave.blockAlign, wave.bits == 8 ? '\x80' : '\0'};
}

namespace {

// How many of the `count` bytes of `captured` from `at` agree with `expected`
// from `from`, before the first that does not.
size_t Agreeing(const std::string& captured, size_t at, size_t count, const std::string& expected, size_t from) {
    size_t k = 0;
    while (k < count && captured[at + k] == expected[from + k]) ++k;
    return k;
}

// How many of the `count` bytes of `captured` from `at` are `silence`,
// before the first that is not.
size_t Silent(const std::string& captured, size_t at, size_t count, char silence) {
    size_t k = 0;
    while (k < count && captured[at + k] == silence) ++k;
    return k;
}

}  // namespace

// The capture is walked frame by frame. Matching a frame whenever it agrees
// with the next expected one is never worse than skipping it as inserted
// silence, so one pass decides. Only the end of a capture that was cut
// short while `prefixWillDo` may hold part of a frame.
std::optional<size_t> SoundMismatch(const std::string& captured, const std::string& expected,
                                    const DeviceSilence& silence, bool prefixWillDo) {
    if (silence.frameBytes == 0) {
        Fail("a sound compared without the size of its frames");
        return 0;
    }
    size_t at = 0;
    size_t matched = 0;
    while (at < captured.size()) {
        const size_t piece = std::min(silence.frameBytes, captured.size() - at);
        const bool whole = piece == silence.frameBytes || prefixWillDo;
        size_t agreeing = 0;
        if (matched < expected.size()) {
            const size_t comparable = std::min(piece, expected.size() - matched);
            agreeing = Agreeing(captured, at, comparable, expected, matched);
            if (agreeing == piece && whole) {
                at += piece;
                matched += piece;
                continue;
            }
        }
        const size_t silent = Silent(captured, at, piece, silence.byte);
        if (silent == piece && whole) {
            at += piece;
            continue;
        }
        // Within sound still expected the frame parts where it leaves the
        // sound; past the sound, where it stops being silence.
        return at + (matched < expected.size() ? agreeing : silent);
    }
    if (matched < expected.size() && !prefixWillDo) return at;
    return std::nullopt;
}

}  // namespace e2e
