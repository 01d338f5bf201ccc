/*
 * Reads and clears the audio capture streams whose base path comes, in Unix form, from
 * QUILLORAS_AUDIO_CAPTURE and is turned into a DOS path. The first stream is the base path itself
 * and later ones add a four-digit suffix. Deleting and reading walk the indices in order and stop
 * at the first missing file after index zero. WaitForBytes polls the joined streams until enough
 * bytes exist.
 */
#include "AudioCapture.h"

#include "Paths.h"
#include "Report.h"
#include "Wait.h"
#include "WorkFolder.h"

#include <cstdio>

namespace e2e::audio {
namespace {

// Index 0 gives the base unchanged; index 12 gives base + ".0012".
std::wstring StreamPath(const std::wstring& base, size_t index) {
    if (index == 0) return base;
    wchar_t suffix[16];
    swprintf(suffix, 16, L".%04u", static_cast<unsigned>(index));
    return base + suffix;
}

}  // namespace

std::optional<std::wstring> CaptureBase() {
    const auto unixPath = Environment(L"QUILLORAS_AUDIO_CAPTURE");
    if (!unixPath) {
        Fail("QUILLORAS_AUDIO_CAPTURE is not set: run the test through ctest");
        return std::nullopt;
    }
    return DosPathFromUnix(Narrow(*unixPath));
}

std::optional<std::wstring> StreamFile(size_t index) {
    const auto base = CaptureBase();
    if (!base) return std::nullopt;
    return StreamPath(*base, index);
}

bool Reset() {
    const auto base = CaptureBase();
    if (!base) return false;
    // A missing base file does not end the walk, so numbered files are still removed when it is
    // absent.
    for (size_t index = 0; index < 10000; ++index) {
        const std::wstring path = StreamPath(*base, index);
        if (!FileExists(path)) {
            if (index > 0) return true;  // the numbered files are made without gaps
            continue;
        }
        if (!DeleteFileW(path.c_str())) return FailWithLastError("deleting " + Narrow(path));
    }
    return true;
}

std::vector<std::string> Streams() {
    std::vector<std::string> streams;
    const auto base = CaptureBase();
    if (!base) return streams;
    for (size_t index = 0; index < 10000; ++index) {
        std::string bytes;
        if (!ReadWholeFile(StreamPath(*base, index), bytes)) {
            if (index > 0) break;
            continue;
        }
        streams.push_back(std::move(bytes));
    }
    return streams;
}

std::string AllBytes() {
    std::string all;
    for (const std::string& stream : Streams()) all += stream;
    return all;
}

// Every check reads and joins all stream files again, so streams that appear during the wait are
// counted.
bool WaitForBytes(size_t bytes, DWORD timeoutMs) {
    return WaitUntil([&] { return AllBytes().size() >= bytes; }, timeoutMs, 20);
}

}  // namespace e2e::audio
