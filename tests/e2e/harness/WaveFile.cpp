#include "WaveFile.h"

#include "Report.h"
#include "WorkFolder.h"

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

// Matching a byte whenever the two agree is never worse than skipping it as
// inserted silence, so one pass decides.
std::optional<size_t> SoundMismatch(const std::string& captured, const std::string& expected, char silence,
                                    bool prefixWillDo) {
    size_t at = 0;
    size_t matched = 0;
    for (; at < captured.size(); ++at) {
        if (matched < expected.size() && captured[at] == expected[matched]) {
            ++matched;
        } else if (captured[at] != silence) {
            return at;
        }
    }
    if (matched < expected.size() && !prefixWillDo) return at;
    return std::nullopt;
}

}  // namespace e2e
