/*
 * Talks to a window's thread in another process through a message hook. Attach loads the harness
 * hook library here and installs a WH_GETMESSAGE hook on that thread, so the system loads the
 * library into the program. Each request is a registered message posted to the window, carrying a
 * request number and a kind. The hook answers by signalling a named event and, for reads, filling
 * a named shared mapping; both names are built from the program's process id and the request
 * number. Request waits for that event or for the program's end, then copies the reply out for the
 * readers to interpret.
 */
#include "HookChannel.h"

#include "../hook/HookProtocol.h"
#include "Paths.h"
#include "Report.h"

#include <atomic>
#include <cstring>

namespace e2e {
namespace {

// Owns a kernel handle for the length of one request.
class HandleGuard {
public:
    explicit HandleGuard(HANDLE handle) : handle_(handle) {}
    ~HandleGuard() {
        if (handle_) (void)CloseHandle(handle_);  // nothing to recover on failure
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// Rebuilds the menu tree from flat records, each parent before its children, each with a depth;
// levels[d] is the list that a record of depth d joins. For depths 0,1,1,0 the first top item gets
// two children and the second gets none. A depth-2 record straight after a depth-0 one is skipped,
// because no depth-1 list is open.
std::vector<MenuItem> BuildTree(const hookproto::MenuItemRecord* records, int count) {
    std::vector<MenuItem> bar;
    std::vector<std::vector<MenuItem>*> levels{&bar};  // open lists, by depth
    for (int i = 0; i < count; ++i) {
        const hookproto::MenuItemRecord& record = records[i];
        const size_t depth = static_cast<size_t>(record.depth);
        if (depth >= levels.size()) continue;  // a record without a parent: cannot be placed
        // Dropping the deeper entries before the push matters: they point into items of this list,
        // whose elements may move when it grows. After the push, only the new item's list is
        // opened again.
        levels.resize(depth + 1);
        MenuItem item;
        // The record's text need not end with a null inside its fixed buffer, so its length is
        // bounded by the buffer.
        item.text.assign(record.text, wcsnlen(record.text, sizeof record.text / sizeof record.text[0]));
        item.id = record.id;
        item.checked = (record.state & MFS_CHECKED) != 0;
        item.grayed = (record.state & MFS_GRAYED) != 0;
        item.separator = (record.type & MFT_SEPARATOR) != 0;
        levels[depth]->push_back(item);
        levels.push_back(&levels[depth]->back().items);
    }
    return bar;
}

}  // namespace

HookChannel::~HookChannel() { Detach(); }

bool HookChannel::Attach(HWND window, HANDLE process) {
    Detach();
    DWORD pid = 0;
    // The hook goes on the thread that owns the window, and pid later names the event and the
    // mapping.
    const DWORD thread = GetWindowThreadProcessId(window, &pid);
    if (!thread) return FailWithLastError("GetWindowThreadProcessId");
    const std::wstring dll = HarnessFile(L"e2e_hook.dll");
    module_ = LoadLibraryW(dll.c_str());
    if (!module_) return FailWithLastError("LoadLibraryW " + Narrow(dll));
    auto procedure = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(module_, "HarnessRequestHook")));
    if (!procedure) return FailWithLastError("GetProcAddress HarnessRequestHook");
    // A hook on a thread of another process needs its procedure in a library, which module_
    // supplies.
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, procedure, module_, thread);
    if (!hook_) return FailWithLastError("SetWindowsHookExW");
    window_ = window;
    pid_ = pid;
    process_ = process;
    return true;
}

void HookChannel::Detach() {
    // Unhooking fails once the hooked thread is gone, so a failure is reported only while the
    // window still exists.
    if (hook_ && !UnhookWindowsHookEx(hook_) && IsWindow(window_)) FailWithLastError("UnhookWindowsHookEx");
    hook_ = nullptr;
    if (module_) (void)FreeLibrary(module_);  // the process keeps it loaded at worst
    module_ = nullptr;
    window_ = nullptr;
    process_ = nullptr;
}

bool HookChannel::Request(LPARAM kind, DWORD timeoutMs, void* reply, size_t replyBytes) {
    if (!hook_) return Fail("the harness hook is not attached to a window");
    // Registered once per process; the hook must register the same name to recognise the message.
    static const UINT message = RegisterWindowMessageW(hookproto::kRequestMessage);
    if (!message) return FailWithLastError("RegisterWindowMessageW");
    // Numbers are unique across the channels of this process: several may
    // serve one program (its window and a dialog on another thread).
    static std::atomic<std::uint64_t> lastRequest{0};
    const std::uint64_t request = ++lastRequest;
    if (!IsWindow(window_)) return Fail("the window is gone");
    const DWORD pid = pid_;

    wchar_t name[96];
    hookproto::EventName(name, 96, pid, request);
    // Manual-reset and unsignalled, and created before the message is posted, so it already exists
    // when the hook opens it by name.
    HandleGuard done(CreateEventW(nullptr, TRUE, FALSE, name));
    if (!done.Get()) return FailWithLastError("CreateEventW");
    hookproto::ReplyName(name, 96, pid, request);
    // The reply mapping is backed by the paging file, is kReplyBytes long, and is made only for
    // requests that read something back.
    HandleGuard mapping(reply ? CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                   hookproto::kReplyBytes, name)
                              : nullptr);
    if (reply && !mapping.Get()) return FailWithLastError("CreateFileMappingW");

    if (!PostMessageW(window_, message, static_cast<WPARAM>(request), kind))
        return FailWithLastError("PostMessageW to the window");
    HANDLE waits[2] = {done.Get(), process_};
    // When no process handle was given, only the event is waited on, and the program's end shows
    // up as a timeout instead.
    const DWORD waited = WaitForMultipleObjects(process_ ? 2 : 1, waits, FALSE, timeoutMs);
    if (waited == WAIT_OBJECT_0 + 1) return Fail("the window's process ended while the harness waited for it");
    if (waited == WAIT_TIMEOUT)
        return Fail("the window did not answer request " + std::to_string(kind) + " within " +
                    std::to_string(timeoutMs) + " ms");
    if (waited != WAIT_OBJECT_0) return FailWithLastError("WaitForMultipleObjects");

    if (reply) {
        void* view = MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, hookproto::kReplyBytes);
        if (!view) return FailWithLastError("MapViewOfFile");
        // replyBytes must not exceed kReplyBytes, the size of the view.
        std::memcpy(reply, view, replyBytes);
        (void)UnmapViewOfFile(view);  // the copy is taken
    }
    return true;
}

bool HookChannel::WaitIdle(DWORD timeoutMs) { return Request(hookproto::kWaitIdle, timeoutMs, nullptr, 0); }

bool HookChannel::WaitQueueReached(DWORD timeoutMs) {
    return Request(hookproto::kReachQueue, timeoutMs, nullptr, 0);
}

std::optional<std::vector<MenuItem>> HookChannel::ReadMenuBar(DWORD timeoutMs) {
    std::vector<char> reply(hookproto::kReplyBytes);
    if (!Request(hookproto::kReadMenu, timeoutMs, reply.data(), reply.size())) return std::nullopt;
    // The reply is a header followed directly by the item records.
    const auto* header = reinterpret_cast<const hookproto::MenuReplyHeader*>(reply.data());
    if (!header->hasMenu) return std::nullopt;
    // A truncated menu is reported, but the items that fit are still returned.
    if (header->truncated) Fail("the menu has more items than the harness can read");
    const auto* records = reinterpret_cast<const hookproto::MenuItemRecord*>(header + 1);
    return BuildTree(records, header->count);
}

std::optional<SIZE> HookChannel::ReadDialogBaseUnits(DWORD timeoutMs) {
    hookproto::DialogUnitsReply reply{};
    if (!Request(hookproto::kReadDialogUnits, timeoutMs, &reply, sizeof reply)) return std::nullopt;
    if (!reply.ok) {
        Fail("MapDialogRect failed inside the program: the window is no dialog");
        return std::nullopt;
    }
    return SIZE{reply.baseX, reply.baseY};
}

std::optional<ScrollBarState> HookChannel::ReadVerticalScrollBar(DWORD timeoutMs) {
    hookproto::ScrollBarReply reply{};
    if (!Request(hookproto::kReadScrollBar, timeoutMs, &reply, sizeof reply)) return std::nullopt;
    // A scroll bar that cannot be read gives nothing without a report, unlike the dialog units
    // above.
    if (!reply.ok) return std::nullopt;
    return ScrollBarState{reply.min, reply.max, reply.page, reply.pos, reply.trackPos};
}

}  // namespace e2e
