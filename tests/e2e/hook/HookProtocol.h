// What the harness and the in-process hook agree on. The hook DLL is loaded
// into the window's process, so it can do what another process cannot under
// Wine: see when the message queue has drained and read the menu and the
// scroll bar of the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cwchar>

namespace hookproto {

// Posted to the window: wParam = request number, lParam = RequestKind.
inline const wchar_t kRequestMessage[] = L"QuillorasHarnessRequest";

enum RequestKind : LPARAM {
    // Answered once the thread has retrieved nothing but the hook's own timer
    // for two ticks in a row: every earlier posted message, the messages they
    // posted in turn and the paints they caused are done, and the thread has
    // been idle (when Wine pushes window surfaces to the X server).
    kWaitIdle = 1,
    kReadMenu = 2,
    kReadScrollBar = 3,
    // Answered as soon as the thread takes the request off its queue: every
    // message posted before it has been handled, and whatever those posted
    // in turn (TranslateMessage's WM_CHAR) is queued before anything posted
    // after the answer.
    kReachQueue = 4,
    // Answers with DialogUnitsReply: the dialog's base units, measured by the
    // system for the window the request is posted to.
    kReadDialogUnits = 6,
};

constexpr DWORD kReplyBytes = 64 * 1024;

// The harness creates both objects before posting a request.
inline void EventName(wchar_t* out, size_t count, DWORD pid, std::uint64_t request) {
    swprintf(out, count, L"QuillorasHarnessDone-%lu-%llu", static_cast<unsigned long>(pid),
             static_cast<unsigned long long>(request));
}
inline void ReplyName(wchar_t* out, size_t count, DWORD pid, std::uint64_t request) {
    swprintf(out, count, L"QuillorasHarnessReply-%lu-%llu", static_cast<unsigned long>(pid),
             static_cast<unsigned long long>(request));
}

// Reply for kReadDialogUnits: MapDialogRect of (0, 0, 4, 8).
struct DialogUnitsReply {
    std::int32_t ok;
    std::int32_t baseX, baseY;
};

// Reply for kReadScrollBar.
struct ScrollBarReply {
    std::int32_t ok;
    std::int32_t min, max, page, pos, trackPos;
};

// Reply for kReadMenu: a flat list in menu order; depth 0 is the menu bar.
struct MenuItemRecord {
    std::int32_t depth;
    std::int32_t id;        // -1 for a popup
    std::uint32_t state;    // MFS_* flags
    std::uint32_t type;     // MFT_* flags
    wchar_t text[120];
};
struct MenuReplyHeader {
    std::int32_t hasMenu;
    std::int32_t count;     // MenuItemRecords that follow the header
    std::int32_t truncated; // more items than the reply holds
};
constexpr size_t kMaxMenuRecords = (kReplyBytes - sizeof(MenuReplyHeader)) / sizeof(MenuItemRecord);

}  // namespace hookproto
