// Stands in for the default web browser in tests: appends the command line it
// was started with, as one UTF-8 line, to the file that the environment
// variable QUILLORAS_FAKEBROWSER_LOG names (or "fakebrowser.log" in the
// current folder), and ends. It opens no window.
#include <windows.h>

#include <string>

namespace {

// Another start holds the log only for one write: ten seconds of turns are
// far more than any wait.
constexpr int kLogTries = 1000;
constexpr DWORD kLogRetryMs = 10;

std::wstring LogPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"QUILLORAS_FAKEBROWSER_LOG", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"fakebrowser.log";
    return std::wstring(path, length);
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::string line = Utf8(GetCommandLineW()) + "\n";
    // Wine appends at the end that a writer found, so two starts that overlap
    // can write their lines at one place and one line is lost. The log is
    // opened without write sharing: overlapping starts take turns, one that
    // finds it in use trying again.
    HANDLE log = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < kLogTries; ++tries) {
        log = CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
        Sleep(kLogRetryMs);
    }
    if (log == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    const bool ok = WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                    written == line.size();
    if (!CloseHandle(log)) return 4;
    return ok ? 0 : 3;
}
