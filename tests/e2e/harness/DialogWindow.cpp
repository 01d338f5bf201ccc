/*
 * Finds a dialog box of another program by its process and caption, reads its controls through
 * ordinary window calls, and drives it with posted input. Find waits for the dialog to appear,
 * records its thread, opens its process and attaches the hook channel to that thread. The
 * channel's idle wait is what lets Press, WaitIdle and Screenshot see the dialog only after it has
 * handled its input. Every method except Shown and Find works on the window that Find stored, and
 * WaitGone or the destructor detaches the channel again.
 */
#include "DialogWindow.h"

#include "Input.h"
#include "Report.h"
#include "ScreenCapture.h"
#include "Wait.h"
#include "WindowLocator.h"

namespace e2e {
namespace {

// The class name that the system gives dialog boxes; a window of any other class is passed over
// even when its caption matches.
constexpr wchar_t kDialogClass[] = L"#32770";

// The state that one EnumWindows walk shares with Visit: what to match, and the first window that
// matched.
struct Search {
    DWORD pid;
    const std::wstring* caption;
    HWND found;
};

// Text is cut at 1023 characters; a failed call and an empty caption both give an empty string.
std::wstring WindowText(HWND window) {
    wchar_t text[1024];
    const int length = GetWindowTextW(window, text, 1024);
    return std::wstring(text, length > 0 ? length : 0);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? length : 0);
}

// Returning TRUE moves on to the next top-level window, and FALSE ends the walk at the first
// match. So when two dialogs match, the one earlier in the system's window order wins.
BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    if (!GetWindowThreadProcessId(window, &owner) || owner != search->pid) return TRUE;
    if (!IsWindowVisible(window) || ClassOf(window) != kDialogClass) return TRUE;
    if (WindowText(window) != *search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindDialog(DWORD pid, const std::wstring& caption) {
    Search search{pid, &caption, nullptr};
    (void)EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));  // "fails" when the callback stops it
    return search.found;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM context) {
    auto* children = reinterpret_cast<std::vector<HWND>*>(context);
    children->push_back(child);
    return TRUE;
}

}  // namespace

DialogWindow::~DialogWindow() {
    hook_.Detach();
    ReleaseProcess();
}

void DialogWindow::ReleaseProcess() {
    if (process_) (void)CloseHandle(process_);  // nothing to recover on failure
    process_ = nullptr;
}

bool DialogWindow::Shown(DWORD pid, const std::wstring& caption) { return FindDialog(pid, caption) != nullptr; }

bool DialogWindow::Find(DWORD pid, const std::wstring& caption, DWORD timeoutMs) {
    // Detaching first means a search that fails leaves no hook on an earlier dialog's thread.
    hook_.Detach();
    window_ = nullptr;
    // The assignment inside the condition leaves the found window in window_ once the poll
    // succeeds.
    if (!WaitUntil([&] { return (window_ = FindDialog(pid, caption)) != nullptr; }, timeoutMs, 20))
        return Fail("no dialog captioned \"" + Narrow(caption) + "\" appeared within " + std::to_string(timeoutMs) +
                    " ms");
    // Focus later asks this thread, which may be a worker thread rather than the program's main
    // thread.
    thread_ = GetWindowThreadProcessId(window_, nullptr);
    ReleaseProcess();
    process_ = OpenProcess(SYNCHRONIZE, FALSE, pid);  // the channel's waits end early when it ends
    if (!process_) return FailWithLastError("OpenProcess of the dialog's program");
    // Succeeds only once the hook is on the dialog's thread and that thread has answered an idle
    // request, so the first command after Find reaches a dialog that has finished setting up.
    return hook_.Attach(window_, process_) && hook_.WaitIdle(timeoutMs);
}

// Guards each method that needs the dialog. It returns false, with a report naming the caller,
// when Find never found a dialog or the window has since been destroyed.
bool DialogWindow::Ready(const char* what) const {
    if (window_ && IsWindow(window_)) return true;
    return Fail(std::string(what) + ": the dialog is not shown (not found, or ended)");
}

std::wstring DialogWindow::Caption() const { return WindowText(window_); }

LONG DialogWindow::Style() const { return GetWindowLongW(window_, GWL_STYLE); }

RECT DialogWindow::WindowRect() const { return WindowRectOnScreen(window_); }

RECT DialogWindow::ClientRectOnScreen() const { return e2e::ClientRectOnScreen(window_); }

std::vector<DialogControl> DialogWindow::Controls() const {
    std::vector<DialogControl> controls;
    if (!Ready("Controls")) return controls;
    std::vector<HWND> children;
    (void)EnumChildWindows(window_, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        if (GetParent(child) != window_) continue;  // parts of a control, not controls
        DialogControl control;
        control.window = child;
        // Taken through short, so a 16-bit id of 0xFFFF reads as -1.
        control.id = static_cast<int>(static_cast<short>(GetDlgCtrlID(child)));
        control.className = ClassOf(child);
        control.text = WindowText(child);
        control.style = GetWindowLongW(child, GWL_STYLE);
        // The two corners of the screen rectangle are mapped into the dialog's client coordinates;
        // if GetWindowRect fails, the rectangle stays empty.
        if (GetWindowRect(child, &control.rect))
            (void)MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&control.rect), 2);
        controls.push_back(control);
    }
    return controls;
}

// Reads every control afresh on each call; a missing id is reported as well as giving nothing.
std::optional<DialogControl> DialogWindow::Control(int id) const {
    for (const DialogControl& control : Controls())
        if (control.id == id) return control;
    Fail("the dialog has no control " + std::to_string(id));
    return std::nullopt;
}

HWND DialogWindow::Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread_, &info)) {
        FailWithLastError("GetGUIThreadInfo of the dialog's thread");
        return nullptr;
    }
    return info.hwndFocus;
}

// Asked inside the program through the hook, because the base units depend on the dialog's font
// there.
std::optional<SIZE> DialogWindow::BaseUnits() {
    if (!Ready("BaseUnits")) return std::nullopt;
    return hook_.ReadDialogBaseUnits(10000);
}

std::optional<RECT> DialogWindow::DialogUnitsToPixels(const RECT& units) {
    const auto base = BaseUnits();
    if (!base) return std::nullopt;
    // As the system places a control: its origin and its size each mapped
    // on their own, so the far edge may differ by one from a mapped edge.
    const int left = MulDiv(units.left, base->cx, 4), top = MulDiv(units.top, base->cy, 8);
    // Example: with a base width of 6, units left 1 and right 2 give left MulDiv(1,6,4)=2 and
    // width MulDiv(1,6,4)=2, so right is 4, while mapping edge 2 alone would give 3.
    return RECT{left, top, left + MulDiv(units.right - units.left, base->cx, 4),
                top + MulDiv(units.bottom - units.top, base->cy, 8)};
}

bool DialogWindow::PressToEnd(int id) {
    if (!Ready("Press")) return false;
    const auto control = Control(id);
    if (!control) return false;
    // Computed from the control's size alone, so the point is measured from the control's own
    // top-left corner, not the dialog's.
    const POINT middle{(control->rect.right - control->rect.left) / 2, (control->rect.bottom - control->rect.top) / 2};
    return PostClick(control->window, middle, MouseButton::Left);
}

// Waits only after a successful post; for a button that destroys the dialog, Ready would fail in
// WaitIdle, which is why PressToEnd exists.
bool DialogWindow::Press(int id) { return PressToEnd(id) && WaitIdle(); }

bool DialogWindow::PressKey(UINT virtualKey) {
    if (!Ready("PressKey")) return false;
    HWND target = Focus();
    // With no focused control on that thread, the keys go to the dialog window itself.
    if (!target) target = window_;
    // Posts the press and release events in order and stops at the first one that cannot be
    // posted.
    for (const KeyEvent& event : KeyPressEvents(virtualKey))
        if (!PostKeyEvent(target, event)) return false;
    return true;
}

// The close arrives as a system command posted to the dialog, the same command the caption's close
// box sends.
bool DialogWindow::CloseBox() { return Ready("CloseBox") && PostSystemCommand(window_, SC_CLOSE); }

bool DialogWindow::WaitIdle(DWORD timeoutMs) {
    if (!Ready("WaitIdle")) return false;
    return hook_.WaitIdle(timeoutMs);
}

bool DialogWindow::WaitGone(DWORD timeoutMs) {
    // Copied so that the wait tests the window that was shown. If no dialog was ever found, the
    // null handle is no window and the wait succeeds at once.
    const HWND window = window_;
    if (!WaitUntil([&] { return !IsWindow(window); }, timeoutMs, 10))
        return Fail("the dialog \"" + Narrow(Caption()) + "\" is still shown " + std::to_string(timeoutMs) +
                    " ms later");
    // The hook and window are forgotten only once the window is gone; after a timeout both stay,
    // so the test can still inspect the dialog.
    hook_.Detach();
    window_ = nullptr;
    return true;
}

// Waits for the dialog's thread to be idle so that painting has happened. It refuses the picture
// when another window lies over the area, because the capture reads whatever the screen shows
// there.
Image DialogWindow::Screenshot() {
    if (!WaitIdle()) return {};
    const RECT area = WindowRect();
    if (HWND cover = WindowCovering(window_, area)) {
        Fail("the dialog is covered by a " + DescribeWindow(cover));
        return {};
    }
    return CaptureScreen(area);
}

}  // namespace e2e
