#pragma once

#include <windows.h>

#include "base/Lock.h"

// The user's default web browser: its program path, read from the default
// value of HKEY_CLASSES_ROOT\http\shell\open\command, and starting it with a
// web address. The value is outside input: only a checked program path is
// taken from it, never its arguments.

// Characters of the registry read, terminator included.
const DWORD kBrowserCommandCapacity = 1000;

// Makes the result of a registry string query into terminated text in place:
// `buffer` holds `capacity` characters, of which the query (`status`, value
// `type`) filled `bytes` bytes. False, for no value, when the query failed
// (a value longer than the buffer included), the value is not REG_SZ, is
// empty, or leaves no room for the terminator it was stored without.
[[nodiscard]] bool TerminateRegistryText(LSTATUS status, DWORD type, TCHAR* buffer, DWORD capacity, DWORD bytes);

// The browser's program path from the open command's text, into `path` of
// `capacity` characters. A quoted value gives the characters after its first
// quote up to the next one (or to its end); an unquoted value those up to the
// first space (or to its end). False when that is not an absolute path (a
// drive and a backslash, or a network path) or does not fit.
[[nodiscard]] bool BrowserProgramPath(const TCHAR* value, TCHAR* path, DWORD capacity);

// Where a browser command is read from, and the command once found. Shared
// by the window's thread and the sound player's worker: the first finding
// and every read are serialised, so a caller sees none or the whole path.
class BrowserCommandSource {
public:
    BrowserCommandSource(HKEY keyRoot, const TCHAR* keyPath) : root(keyRoot), subKey(keyPath) {}
    BrowserCommandSource(const BrowserCommandSource&) = delete;
    BrowserCommandSource& operator=(const BrowserCommandSource&) = delete;

    // The path of an existing program file, found at the first call that
    // finds one and kept from then on; none (nullptr) otherwise, and the
    // next call reads the registry again.
    [[nodiscard]] const TCHAR* Get();

private:
    bool Read();

    HKEY root;
    const TCHAR* subKey;
    Lock lock;
    bool found = false;
    TCHAR command[kBrowserCommandCapacity] = {};
};

// The default browser's program path, or none.
[[nodiscard]] const TCHAR* GetBrowserCommand();

// Wine now and then fails a process start with ERROR_INTERNAL_ERROR when
// the new process ends while it is being set up; the same start succeeds when
// tried again at once. Without another try a link would now and then do
// nothing. `start` returns whether a process started and leaves the reason
// for a failure in GetLastError; it is called until it succeeds, fails for
// another reason, or has been tried kBrowserStartAttempts times. The last
// failure's reason is left in GetLastError.
const int kBrowserStartAttempts = 3;

template <typename Start>
[[nodiscard]] bool StartTryingAgainOnInternalErrors(Start&& start) {
    for (int attempt = 1;; ++attempt) {
        if (start()) return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == kBrowserStartAttempts) return false;
    }
}

// Starts the program at `path` with the command line `"path"` followed
// directly by `address` (which begins with its separating space). No handle
// is inherited; nothing waits for the browser. False when there is no path
// or the start failed.
[[nodiscard]] bool StartBrowser(const TCHAR* path, const TCHAR* address);
