// Requests answered inside the window's own process by the harness hook DLL
// (see hook/HookProtocol.h): waiting until the window is idle and painted,
// and reading its menu and vertical scroll bar, which Wine does not let
// another process read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct MenuItem {
    std::wstring text;
    int id = -1;  // -1 for a popup
    bool checked = false;
    bool grayed = false;
    bool separator = false;
    std::vector<MenuItem> items;  // of a popup
};

struct ScrollBarState {
    int min = 0, max = 0, page = 0, pos = 0, trackPos = 0;
};

class HookChannel {
public:
    HookChannel() = default;
    ~HookChannel();
    HookChannel(const HookChannel&) = delete;
    HookChannel& operator=(const HookChannel&) = delete;

    // Hooks the thread of `window`; `process` is the window's process, whose
    // end stops any wait early.
    bool Attach(HWND window, HANDLE process);
    void Detach();

    // True once every message posted before the call, everything that they
    // caused in the window's thread and the paints they led to are done.
    bool WaitIdle(DWORD timeoutMs);
    // True once the window's thread has handled every message posted before
    // the call; it may still have work queued by those messages.
    bool WaitQueueReached(DWORD timeoutMs);

    // The menu bar's popups with their items; nothing when the window has no
    // menu or did not answer.
    std::optional<std::vector<MenuItem>> ReadMenuBar(DWORD timeoutMs);
    std::optional<ScrollBarState> ReadVerticalScrollBar(DWORD timeoutMs);
    // The base units of the hooked dialog, in pixels: four horizontal and
    // eight vertical dialog units.
    std::optional<SIZE> ReadDialogBaseUnits(DWORD timeoutMs);

private:
    bool Request(LPARAM kind, DWORD timeoutMs, void* reply, size_t replyBytes);

    HWND window_ = nullptr;
    DWORD pid_ = 0;
    HANDLE process_ = nullptr;
    HMODULE module_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace e2e
