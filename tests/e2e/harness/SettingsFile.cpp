#include "SettingsFile.h"

#include "Paths.h"
#include "Report.h"

#include <windows.h>

#include <cwchar>

namespace e2e::settings {
namespace {

// Wine keeps a parsed copy of a settings file per process and reloads it
// only when the file's time stamp has changed; dropping the copy makes the
// next call read the file itself, whatever the time stamps' resolution.
void DropCachedCopy() {
    (void)WritePrivateProfileStringW(nullptr, nullptr, nullptr, kSettingsFile);  // documented to return FALSE
}

}  // namespace

std::wstring Path() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        FailWithLastError("GetWindowsDirectoryW");
        return kSettingsFile;
    }
    return JoinPath(std::wstring(folder, length), kSettingsFile);
}

bool Exists() { return FileExists(Path()); }

bool Remove() {
    DropCachedCopy();
    // A read-only file would refuse to go; a missing one has nothing to clear.
    (void)SetFileAttributesW(Path().c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(Path().c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    return FailWithLastError("deleting " + Narrow(Path()));
}

bool SetReadOnly(bool readOnly) {
    DropCachedCopy();
    if (SetFileAttributesW(Path().c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL)) return true;
    return FailWithLastError("setting the attributes of " + Narrow(Path()));
}

std::optional<std::wstring> Read(const wchar_t* section, const wchar_t* key) {
    DropCachedCopy();
    static const wchar_t missing[] = L"\x01missing\x01";
    wchar_t value[512];
    const DWORD length = GetPrivateProfileStringW(section, key, missing, value, 512, kSettingsFile);
    if (wcscmp(value, missing) == 0) return std::nullopt;
    return std::wstring(value, length);
}

std::optional<int> ReadInt(const wchar_t* section, const wchar_t* key) {
    const auto text = Read(section, key);
    if (!text) return std::nullopt;
    wchar_t* end = nullptr;
    const long value = wcstol(text->c_str(), &end, 10);
    if (end == text->c_str() || *end != L'\0') {
        Fail("the settings value " + Narrow(*text) + " is not a whole number");
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    DropCachedCopy();
    const bool ok = WritePrivateProfileStringW(section, key, value.c_str(), kSettingsFile);
    DropCachedCopy();
    if (!ok) return FailWithLastError("WritePrivateProfileStringW");
    return true;
}

std::optional<int> SavedScrollOffset() { return ReadInt(kStartSection, kScrollKey); }

bool SaveScrollOffset(int offset) { return Write(kStartSection, kScrollKey, std::to_wstring(offset)); }

}  // namespace e2e::settings
