// Loaded by Wine into the window's process when the harness hooks its thread
// (WH_GETMESSAGE). Every request is taken off the queue here and turned into
// WM_NULL, so the window itself never sees it.
#include "HookProtocol.h"

#include <cstring>

namespace {

UINT RequestMessage() {
    static const UINT message = RegisterWindowMessageW(hookproto::kRequestMessage);
    return message;
}

void Signal(std::uint64_t request) {
    wchar_t name[96];
    hookproto::EventName(name, 96, GetCurrentProcessId(), request);
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (!done) return;  // the harness gave up waiting and closed it
    SetEvent(done);
    CloseHandle(done);
}

// Maps the harness's reply block; unmapped when the writer goes out of scope.
class ReplyView {
public:
    explicit ReplyView(std::uint64_t request) {
        wchar_t name[96];
        hookproto::ReplyName(name, 96, GetCurrentProcessId(), request);
        mapping_ = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
        if (mapping_) view_ = MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, hookproto::kReplyBytes);
    }
    ~ReplyView() {
        if (view_) UnmapViewOfFile(view_);
        if (mapping_) CloseHandle(mapping_);
    }
    ReplyView(const ReplyView&) = delete;
    ReplyView& operator=(const ReplyView&) = delete;
    void* Data() const { return view_; }

private:
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
};

void ReadScrollBar(HWND window, std::uint64_t request) {
    ReplyView reply(request);
    auto* out = static_cast<hookproto::ScrollBarReply*>(reply.Data());
    if (!out) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    out->ok = GetScrollInfo(window, SB_VERT, &info) ? 1 : 0;
    out->min = info.nMin;
    out->max = info.nMax;
    out->page = static_cast<std::int32_t>(info.nPage);
    out->pos = info.nPos;
    out->trackPos = info.nTrackPos;
}

struct MenuWriter {
    hookproto::MenuReplyHeader* header;
    hookproto::MenuItemRecord* records;

    void Walk(HMENU menu, int depth) {
        const int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            if (static_cast<size_t>(header->count) >= hookproto::kMaxMenuRecords) {
                header->truncated = 1;
                return;
            }
            hookproto::MenuItemRecord& record = records[header->count++];
            record.depth = depth;
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
            info.dwTypeData = record.text;
            info.cch = sizeof record.text / sizeof record.text[0];
            if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
                record.id = -2;  // unreadable item: visible as such in the dump
                continue;
            }
            record.id = info.hSubMenu ? -1 : static_cast<std::int32_t>(info.wID);
            record.state = info.fState;
            record.type = info.fType;
            if (info.hSubMenu) Walk(info.hSubMenu, depth + 1);
        }
    }
};

void ReadMenu(HWND window, std::uint64_t request) {
    ReplyView reply(request);
    auto* header = static_cast<hookproto::MenuReplyHeader*>(reply.Data());
    if (!header) return;
    std::memset(header, 0, sizeof *header);
    HMENU bar = GetMenu(window);
    header->hasMenu = bar ? 1 : 0;
    if (!bar) return;
    MenuWriter writer{header, reinterpret_cast<hookproto::MenuItemRecord*>(header + 1)};
    writer.Walk(bar, 0);
}

void ReadDialogUnits(HWND window, std::uint64_t request) {
    ReplyView reply(request);
    auto* out = static_cast<hookproto::DialogUnitsReply*>(reply.Data());
    if (!out) return;
    RECT units{0, 0, 4, 8};
    out->ok = MapDialogRect(window, &units) ? 1 : 0;
    out->baseX = units.right;
    out->baseY = units.bottom;
}

// One idle wait at a time per thread: the harness waits for each answer.
struct IdleWatch {
    bool active = false;
    std::uint64_t request = 0;
    UINT_PTR timer = 0;
    int quietTicks = 0;
};
thread_local IdleWatch idle;  // several threads of a process may be hooked

void StartIdleWatch(std::uint64_t request) {
    idle.active = true;
    idle.request = request;
    idle.quietTicks = 0;
    if (!idle.timer) idle.timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
    if (!idle.timer) {  // no timer: answer now rather than never
        idle.active = false;
        Signal(request);
    }
}

void OnIdleTick() {
    if (++idle.quietTicks < 2) return;
    (void)KillTimer(nullptr, idle.timer);  // failure only means it is gone already
    idle.timer = 0;
    idle.active = false;
    Signal(idle.request);
}

// Posted key messages do not move the thread's key state the way real key
// presses do when they are taken off the queue; mirror them here so that
// TranslateMessage sees Shift held and makes the same WM_CHAR as a keyboard.
void MirrorKeyState(const MSG& message) {
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    if (!down && !up) return;
    const UINT key = static_cast<UINT>(message.wParam) & 0xFF;
    BYTE state[256];
    if (!GetKeyboardState(state)) return;  // the key state stays as the system keeps it
    const bool wasDown = (state[key] & 0x80) != 0;
    if (down) state[key] = static_cast<BYTE>(0x80 | (wasDown ? state[key] & 1 : (state[key] ^ 1) & 1));
    else state[key] = static_cast<BYTE>(state[key] & 1);
    (void)SetKeyboardState(state);  // without it the press reads as unshifted, as with plain posts
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK HarnessRequestHook(int code, WPARAM removal, LPARAM lParam) {
    if (code == HC_ACTION && removal == PM_REMOVE) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        if (message->message == RequestMessage()) {
            const std::uint64_t request = message->wParam;
            switch (message->lParam) {
            case hookproto::kWaitIdle: StartIdleWatch(request); break;
            case hookproto::kReachQueue: Signal(request); break;
            case hookproto::kReadMenu: ReadMenu(message->hwnd, request); Signal(request); break;
            case hookproto::kReadScrollBar: ReadScrollBar(message->hwnd, request); Signal(request); break;
            case hookproto::kReadDialogUnits: ReadDialogUnits(message->hwnd, request); Signal(request); break;
            default: Signal(request); break;
            }
            message->message = WM_NULL;
        } else if (idle.active && message->message == WM_TIMER && !message->hwnd &&
                   message->wParam == idle.timer) {
            OnIdleTick();
            message->message = WM_NULL;
        } else if (message->message != WM_NULL) {  // another hook of this thread took a request
            MirrorKeyState(*message);
            if (idle.active) idle.quietTicks = 0;  // the thread still had work: not idle yet
        }
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}
