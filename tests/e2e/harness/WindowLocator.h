// Finding a process's top-level window by its class.
#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A visible top-level window of class `className` owned by process `pid`
// (any process when `pid` is 0), or nullptr.
HWND FindProcessWindow(DWORD pid, const std::wstring& className);

// A window's rectangle and its client area, in screen coordinates; a
// failure is reported and gives an empty rectangle.
RECT WindowRectOnScreen(HWND window);
RECT ClientRectOnScreen(HWND window);

// Polls for such a window until `timeoutMs`; stops early when `process` ends.
HWND WaitForProcessWindow(DWORD pid, const std::wstring& className, HANDLE process, DWORD timeoutMs);

}  // namespace e2e
