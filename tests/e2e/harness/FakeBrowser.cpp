/*
 * Replaces the default value of the http open command under HKEY_CLASSES_ROOT for the lifetime of
 * a Registration, and reads back what the fake browser logged. The constructor saves the old
 * value's type and bytes before writing. The destructor restores them, or removes the value, but
 * only when the constructor's change went through. RecordedLaunches turns the fake browser's UTF-8
 * log into one wide string per finished line.
 */
#include "FakeBrowser.h"

#include "Paths.h"
#include "Report.h"
#include "WorkFolder.h"

#include <windows.h>

namespace e2e::browser {
namespace {

const wchar_t kCommandKey[] = L"http\\shell\\open\\command";

// The open command key, created when missing; closed when the guard ends.
class CommandKey {
public:
    // A failed create is reported and leaves key_ null, and every user checks for that before
    // going on.
    CommandKey() {
        const LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0,
                                               KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
        if (!CheckStatus(status, "RegCreateKeyExW HKEY_CLASSES_ROOT\\http\\shell\\open\\command")) key_ = nullptr;
    }
    ~CommandKey() {
        if (key_) (void)RegCloseKey(key_);  // nothing is pending on a closed key
    }
    CommandKey(const CommandKey&) = delete;
    CommandKey& operator=(const CommandKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Writes the key's unnamed default value, the one the http open command is read from.
bool SetDefault(HKEY key, DWORD type, const void* data, DWORD bytes) {
    return CheckStatus(RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), bytes),
                 "RegSetValueExW of the http open command");
}

bool RemoveDefault(HKEY key) {
    const LSTATUS status = RegDeleteValueW(key, nullptr);
    // A value that is already missing counts as removed, so removing twice, or removing a value
    // that never existed, succeeds.
    return status == ERROR_FILE_NOT_FOUND || CheckStatus(status, "RegDeleteValueW of the http open command");
}

}  // namespace

std::wstring FakeBrowserPath() { return HarnessFile(L"fakebrowser.exe"); }

std::wstring FakeBrowserCommand() { return L"\"" + FakeBrowserPath() + L"\" \"%1\""; }

Registration::Registration(std::optional<std::wstring> command) {
    CommandKey key;
    if (!key.Get()) return;
    DWORD type = 0, bytes = 0;
    // This first call passes no buffer and only learns the value's size in bytes.
    LSTATUS status = RegQueryValueExW(key.Get(), nullptr, nullptr, &type, nullptr, &bytes);
    if (status == ERROR_SUCCESS) {
        previousData_.resize(bytes);
        status = RegQueryValueExW(key.Get(), nullptr, nullptr, &type, previousData_.data(), &bytes);
        if (!CheckStatus(status, "RegQueryValueExW of the http open command")) return;
        // Shrunk to the size the second call reports, which can be smaller than the first answer.
        previousData_.resize(bytes);
        previousType_ = type;
        hadValue_ = true;
    } else if (status != ERROR_FILE_NOT_FOUND) {
        CheckStatus(status, "RegQueryValueExW of the http open command");
        return;
    }
    if (command) {
        // The size counts the terminating null, so a 10-character command is written as 22 bytes.
        ok_ = SetDefault(key.Get(), REG_SZ, command->c_str(),
                         static_cast<DWORD>((command->size() + 1) * sizeof(wchar_t)));
    } else {
        ok_ = RemoveDefault(key.Get());
    }
}

Registration::~Registration() {
    // When the change failed, the old value was never replaced, so there is nothing to put back.
    if (!ok_) return;
    CommandKey key;
    if (!key.Get()) return;
    if (hadValue_) {
        SetDefault(key.Get(), previousType_, previousData_.data(), static_cast<DWORD>(previousData_.size()));
    } else {
        RemoveDefault(key.Get());
    }
}

std::vector<std::wstring> RecordedLaunches(const std::wstring& logPath) {
    std::vector<std::wstring> launches;
    std::string bytes;
    if (!ReadWholeFile(logPath, bytes)) return launches;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = bytes.substr(start, end - start);
        // This first call measures the line. An empty line, or one that does not convert, gives
        // size 0 and so an empty entry, which keeps exactly one entry per line.
        const int size = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring text(static_cast<size_t>(size), L'\0');
        if (size > 0)
            MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), size);
        launches.push_back(text);
    }
    return launches;  // a line still being written has no newline yet and is left out
}

}  // namespace e2e::browser
