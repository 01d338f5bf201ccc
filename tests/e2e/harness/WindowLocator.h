// Finding a process's top-level window by its class.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A visible top-level window of class `className` owned by process `pid`
// (any process when `pid` is 0), or nullptr.
HWND FindProcessWindow(DWORD pid, const std::wstring& className);

// Polls for such a window until `timeoutMs`; stops early when `process` ends.
HWND WaitForProcessWindow(DWORD pid, const std::wstring& className, HANDLE process, DWORD timeoutMs);

}  // namespace e2e
