#include "Ocr.h"

#include "ChildProcess.h"
#include "Paths.h"
#include "Report.h"
#include "Wait.h"

#include <windows.h>

#include <sstream>

namespace e2e {
namespace {

constexpr wchar_t kShell[] = L"Z:\\bin\\sh";  // Wine runs Linux programs it is given
constexpr DWORD kOcrTimeoutMs = 20000;

std::optional<std::string> UnixPath(const std::wstring& dosPath) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto toUnix = kernel ? reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                               GetProcAddress(kernel, "wine_get_unix_file_name")))
                         : nullptr;
    if (!toUnix) {
        Fail("wine_get_unix_file_name is missing: not running under Wine?");
        return std::nullopt;
    }
    char* unixPath = toUnix(dosPath.c_str());
    if (!unixPath) {
        Fail("no Unix path for " + Narrow(dosPath));
        return std::nullopt;
    }
    std::string result(unixPath);
    (void)HeapFree(GetProcessHeap(), 0, unixPath);  // failure leaks one path at worst
    return result;
}

std::wstring Widen(const std::string& text) {
    std::wstring wide;
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

}  // namespace

namespace {

std::optional<std::string> Read(const Image& picture, const WorkFolder& folder, const std::string& options) {
    const std::wstring input = folder.File(L"ocr-input.bmp"), done = folder.File(L"ocr-output.done");
    (void)DeleteFileW(done.c_str());  // usually absent; a stale one would be read otherwise
    if (FileExists(done)) {
        Fail("cannot remove an earlier OCR result " + Narrow(done));
        return std::nullopt;
    }
    if (!picture.Scaled(3).SaveBmp(input)) return std::nullopt;
    const auto unixInput = UnixPath(input), unixBase = UnixPath(folder.File(L"ocr-output")),
               unixDone = UnixPath(done);
    if (!unixInput || !unixBase || !unixDone) return std::nullopt;

    // A Linux process started through Wine has no handle to wait for: the
    // shell renames the result when tesseract has finished writing it.
    // One thread: tesseract's worker threads spin, and on a busy machine
    // they made one small picture take longer than the timeout.
    const std::string script = "OMP_THREAD_LIMIT=1 tesseract '" + *unixInput + "' '" + *unixBase + "' " + options +
                               " >/dev/null 2>&1; mv '" +
                               *unixBase + ".txt' '" + *unixDone + "'";
    ChildProcess shell;
    if (!shell.Start(kShell, L"-c \"" + Widen(script) + L"\"", folder.Path())) return std::nullopt;
    if (!WaitUntil([&] { return FileExists(done); }, kOcrTimeoutMs, 20)) {
        Fail("tesseract gave no result within " + std::to_string(kOcrTimeoutMs) +
             " ms (is tesseract-ocr installed? tools/test installs it)");
        return std::nullopt;
    }
    std::string text;
    if (!ReadWholeFile(done, text)) {
        Fail("cannot read the OCR result " + Narrow(done));
        return std::nullopt;
    }
    std::istringstream words(text);
    std::string word, joined;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

}  // namespace

std::optional<std::string> ReadText(const Image& picture, const WorkFolder& folder, const std::string& language) {
    return Read(picture, folder, "-l " + language);
}

std::optional<std::string> ReadTextLine(const Image& picture, const WorkFolder& folder, const std::string& language) {
    return Read(picture, folder, "-l " + language + " --psm 7");
}

}  // namespace e2e
