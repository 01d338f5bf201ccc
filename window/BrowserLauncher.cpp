#include "window/BrowserLauncher.h"

#include "base/BoundedArray.h"
#include "base/KernelHandles.h"
#include "window/ReaderWindowBase.h"

bool TerminateRegistryText(LSTATUS status, DWORD type, TCHAR* buffer, DWORD capacity, DWORD bytes) {
    if (status != ERROR_SUCCESS || type != REG_SZ || capacity == 0) return false;
    DWORD units = bytes / sizeof(TCHAR);
    if (units > capacity) return false;
    // A value stored with its terminator ends in one; one stored without
    // needs a place for it, which a value filling the buffer does not leave.
    if (units > 0 && buffer[units - 1] == 0) --units;
    if (units >= capacity) return false;
    buffer[units] = 0;
    return buffer[0] != 0;
}

namespace {
bool IsDriveLetter(TCHAR c) { return (c >= TEXT('A') && c <= TEXT('Z')) || (c >= TEXT('a') && c <= TEXT('z')); }

bool IsAbsolutePath(const TCHAR* path) {
    if (IsDriveLetter(path[0]) && path[1] == TEXT(':') && path[2] == TEXT('\\')) return true;
    return path[0] == TEXT('\\') && path[1] == TEXT('\\') && path[2] != 0;
}

bool IsExistingFile(const TCHAR* path) {
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

bool BrowserProgramPath(const TCHAR* value, TCHAR* path, DWORD capacity) {
    if (capacity == 0) return false;
    path[0] = 0;
    const bool quoted = value[0] == TEXT('"');
    const TCHAR* from = quoted ? value + 1 : value;
    const TCHAR end = quoted ? TEXT('"') : TEXT(' ');
    DWORD length = 0;
    while (from[length] != 0 && from[length] != end) ++length;
    if (length >= capacity) return false;
    for (DWORD i = 0; i < length; ++i) path[i] = from[i];
    path[length] = 0;
    return IsAbsolutePath(path);
}

bool BrowserCommandSource::Read() {
    UniqueRegistryKey key;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
    TCHAR value[kBrowserCommandCapacity];
    DWORD type = 0;
    DWORD bytes = sizeof(value);
    const LSTATUS status = RegQueryValueEx(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    if (!TerminateRegistryText(status, type, value, kBrowserCommandCapacity, bytes)) return false;
    TCHAR path[kBrowserCommandCapacity];
    if (!BrowserProgramPath(value, path, kBrowserCommandCapacity) || !IsExistingFile(path)) return false;
    lstrcpyn(command, path, kBrowserCommandCapacity);
    return true;
}

const TCHAR* BrowserCommandSource::Get() {
    ScopedLock hold(lock);
    if (!found) found = Read();
    return found ? command : nullptr;
}

const TCHAR* GetBrowserCommand() {
    static BrowserCommandSource source(HKEY_CLASSES_ROOT, TEXT("http\\shell\\open\\command"));
    return source.Get();
}

bool StartBrowser(const TCHAR* path, const TCHAR* address) {
    if (!path || !address) return false;
    const unsigned pathLength = static_cast<unsigned>(lstrlen(path));
    const unsigned addressLength = static_cast<unsigned>(lstrlen(address));
    // CreateProcess may write into the command line: it gets a buffer of its own.
    BoundedArray<TCHAR> commandLine;
    if (!commandLine.Resize(pathLength + addressLength + 3)) return false;
    TCHAR* out = commandLine.items.Get();
    *out++ = TEXT('"');
    for (unsigned i = 0; i < pathLength; ++i) *out++ = path[i];
    *out++ = TEXT('"');
    for (unsigned i = 0; i < addressLength; ++i) *out++ = address[i];
    *out = 0;

    return StartTryingAgainOnInternalErrors([&] {
        STARTUPINFO startup = {};
        startup.cb = sizeof(startup);
        // Nothing waits for the browser or talks to it: its handles are
        // closed as this returns.
        UniqueProcessInformation started;
        return CreateProcess(nullptr, commandLine.items.Get(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, started.Put()) != FALSE;
    });
}

// The window is not needed: any window's links start the same browser. A
// browser that cannot be started shows nothing; the user can try again.
void ReaderWindowBase::OpenLink(const TCHAR* path, const TCHAR* address) { (void)StartBrowser(path, address); }
