#include "LateDevice.h"

#include "AudioCapture.h"
#include "Paths.h"
#include "Report.h"
#include "WorkFolder.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace e2e::late {
namespace {

std::optional<std::wstring> RecordFile(size_t index) {
    const auto stream = audio::StreamFile(index);
    if (!stream) return std::nullopt;
    return *stream + L".times";
}

}  // namespace

std::optional<DWORD> DelayMs() {
    const auto text = Environment(L"QUILLORAS_LATE_DEVICE_DELAY_MS");
    if (!text) {
        Fail("QUILLORAS_LATE_DEVICE_DELAY_MS is not set: run the test through ctest, which starts it "
             "through tests/e2e/tools/late_device.py");
        return std::nullopt;
    }
    return static_cast<DWORD>(wcstoul(text->c_str(), nullptr, 10));
}

Opening OpeningRecord(size_t index) {
    Opening opening;
    const auto file = RecordFile(index);
    std::string text;
    // The driver replaces a record whole, never writes into one.
    if (!file || !ReadWholeFile(*file, text)) return opening;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const long long value = std::atoll(line.c_str() + equals + 1);
        if (key == "first_bytes_ms") opening.firstBytesMs = value;
        if (key == "draining_ms") opening.drainingMs = value;
        if (key == "closed_ms") opening.closedMs = value;
    }
    return opening;
}

bool Reset() {
    for (size_t index = 0;; ++index) {
        const auto file = RecordFile(index);
        if (!file) return false;
        if (!FileExists(*file)) break;
        if (!DeleteFileW(file->c_str())) return FailWithLastError("deleting " + Narrow(*file));
    }
    return audio::Reset();
}

long long NowMs() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long hundredNs = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const unsigned long long from1601To1970 = 116444736000000000ULL;
    return static_cast<long long>((hundredNs - from1601To1970) / 10000);
}

}  // namespace e2e::late
