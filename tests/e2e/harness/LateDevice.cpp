/*
 * Reads and steers the late-device driver through files and environment variables. Settings come
 * from the environment; each opening's record is a key=value text file named after its capture
 * stream with ".times" added, and a ".resume" file beside it lets a paused opening go on. Reset
 * clears records before a run, and NowMs reads the clock the records are stamped with.
 */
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

// A file beside the `index`th stream, named by its `suffix`.
std::optional<std::wstring> BesideStream(size_t index, const wchar_t* suffix) {
    const auto stream = audio::StreamFile(index);
    // With no stream file for the index, no file beside it can be named either.
    if (!stream) return std::nullopt;
    return *stream + suffix;
}

std::optional<std::wstring> RecordFile(size_t index) { return BesideStream(index, L".times"); }

std::optional<DWORD> DriverSetting(const wchar_t* name) {
    const auto text = Environment(name);
    if (!text) {
        Fail(Narrow(name) + " is not set: run the test through ctest, which starts it through "
             "tests/e2e/tools/late_device.py");
        return std::nullopt;
    }
    // wcstoul stops at the first non-digit, so a value that is not a number reads as 0.
    return static_cast<DWORD>(wcstoul(text->c_str(), nullptr, 10));
}

}  // namespace

std::optional<DWORD> DelayMs() { return DriverSetting(L"QUILLORAS_LATE_DEVICE_DELAY_MS"); }

std::optional<DWORD> PauseAfterMs() { return DriverSetting(L"QUILLORAS_LATE_DEVICE_PAUSE_AFTER_MS"); }

Opening OpeningRecord(size_t index) {
    Opening opening;
    const auto file = RecordFile(index);
    std::string text;
    // The driver replaces a record whole, never writes into one.
    if (!file || !ReadWholeFile(*file, text)) return opening;
    std::istringstream lines(text);
    std::string line;
    // Lines without '=' and unknown keys are skipped, a key seen twice keeps its last value, a bad
    // number reads as 0 through atoll, and keys never written stay empty.
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const long long value = std::atoll(line.c_str() + equals + 1);
        if (key == "first_bytes_ms") opening.firstBytesMs = value;
        if (key == "draining_ms") opening.drainingMs = value;
        if (key == "paused_ms") opening.pausedMs = value;
        if (key == "resumed_ms") opening.resumedMs = value;
        if (key == "closed_ms") opening.closedMs = value;
    }
    return opening;
}

bool LetGoOn(size_t index) {
    const auto file = BesideStream(index, L".resume");
    if (!file) return false;
    // The driver goes on once the file is there, and removes it.
    HANDLE made = CreateFileW(file->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return FailWithLastError("creating " + Narrow(*file));
    if (!CloseHandle(made)) return FailWithLastError("closing " + Narrow(*file));
    return true;
}

bool Reset() {
    // Deletes records from index 0 up to the first missing one, so a gap ends the sweep.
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
    // FILETIME counts 100 ns steps since 1601; subtracting the 1970 offset and dividing by 10000
    // gives milliseconds since 1970.
    return static_cast<long long>((hundredNs - from1601To1970) / 10000);
}

}  // namespace e2e::late
