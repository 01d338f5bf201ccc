/*
 * Drives one run of a program under test. Start launches it in a working folder, finds its window,
 * hooks that window's thread and waits until it is idle. Each input method posts messages and then
 * waits until the window is idle again, so a test's next check sees the finished result; captures
 * also wait for idle and refuse a window covered by another. WaitForExit and Terminate drop the
 * hook and the window together, and Ready guards calls against a window that is gone.
 */
#include "ReaderSession.h"

#include "FakeBrowser.h"
#include "Input.h"
#include "Report.h"
#include "ScreenCapture.h"
#include "Wait.h"
#include "WindowLocator.h"

namespace e2e {
namespace {

// A cold Wine start (wineserver, virtual desktop) takes seconds; a warm one
// a fraction of one. These bound waits; they are never slept through.
constexpr DWORD kWindowTimeoutMs = 30000;
// Bounds the first WaitIdle after the window appears, which covers the program's start-up work and
// paints.
constexpr DWORD kStartIdleTimeoutMs = 30000;
// Bounds each wait for the window's thread to reach a posted key press.
constexpr DWORD kInputTimeoutMs = 10000;

}  // namespace

ReaderSession::~ReaderSession() { Terminate(); }

bool ReaderSession::Start(const std::wstring& exe, const WorkFolder& folder, const std::wstring& windowClass) {
    if (!folder.Ready()) return Fail("the working folder is not ready");
    if (!FileExists(exe)) return Fail("no program at " + Narrow(exe));
    browserLog_ = folder.File(L"fakebrowser.log");
    // The program gets a variable naming the fake browser's log, which WaitForBrowserLaunch reads
    // later.
    if (!process_.Start(exe, L"", folder.Path(), {{browser::kLogVariable, browserLog_}})) return false;
    window_ = WaitForProcessWindow(process_.Id(), windowClass, process_.Handle(), kWindowTimeoutMs);
    if (!window_) {
        // A zero wait only asks whether the process has already ended, to tell a program that quit
        // at start from a window that never appeared.
        if (auto code = process_.WaitForExit(0))
            return Fail(Narrow(exe) + " ended with code " + std::to_string(*code) + " before showing a window");
        return Fail("no visible window of class " + Narrow(windowClass) + " appeared");
    }
    return hook_.Attach(window_, process_.Handle()) && hook_.WaitIdle(kStartIdleTimeoutMs);
}

bool ReaderSession::StartReader(Variant variant, const WorkFolder& folder) {
    return Start(ReaderExe(variant), folder);
}

bool ReaderSession::Ready(const char* what) const {
    // IsWindow also catches a window destroyed since Start, not just a session never started.
    if (window_ && IsWindow(window_)) return true;
    return Fail(std::string(what) + ": the program has no window (not started, or ended)");
}

bool ReaderSession::WaitIdle(DWORD timeoutMs) { return Ready("WaitIdle") && hook_.WaitIdle(timeoutMs); }

bool ReaderSession::SendKeyEvents(const std::vector<KeyEvent>& events) {
    if (!Ready("SendKeyEvents")) return false;
    for (const KeyEvent& event : events) {
        if (!PostKeyEvent(window_, event)) return false;
        // Only presses are waited for: once a press has been handled, the WM_CHAR that
        // TranslateMessage queued for it lies ahead of the release.
        if (event.down && !hook_.WaitQueueReached(kInputTimeoutMs)) return false;
    }
    return WaitIdle();
}

bool ReaderSession::SendKey(UINT virtualKey, int times) {
    std::vector<KeyEvent> events;
    for (int i = 0; i < times; ++i)
        for (const KeyEvent& event : KeyPressEvents(virtualKey)) events.push_back(event);
    return SendKeyEvents(events);
}

bool ReaderSession::TypeCharacter(wchar_t character) {
    const auto events = TypingEvents(character);
    if (!events) return Fail("no key of the keyboard layout types the character " + std::to_string(character));
    return SendKeyEvents(*events);
}

bool ReaderSession::Click(POINT client) {
    return Ready("Click") && PostClick(window_, client, MouseButton::Left) && WaitIdle();
}

bool ReaderSession::RightClick(POINT client) {
    return Ready("RightClick") && PostClick(window_, client, MouseButton::Right) && WaitIdle();
}

bool ReaderSession::Wheel(int delta, int times) {
    if (!Ready("Wheel")) return false;
    const RECT client = ClientRectOnScreen();
    // The middle of the client area in client coordinates; PostWheel turns it into screen
    // coordinates.
    const POINT middle{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
    for (int i = 0; i < times; ++i)
        if (!PostWheel(window_, middle, delta)) return false;
    return WaitIdle();
}

bool ReaderSession::ScrollBar(WORD code, WORD thumbPosition) {
    return Ready("ScrollBar") && PostVerticalScroll(window_, code, thumbPosition) && WaitIdle();
}

bool ReaderSession::Command(WORD id) { return Ready("Command") && PostMenuCommand(window_, id) && WaitIdle(); }

// Returns as soon as the command is queued, without waiting for idle.
bool ReaderSession::PostCommand(WORD id) { return Ready("PostCommand") && PostMenuCommand(window_, id); }

// Only posts the close; WaitForExit tells when the program has ended.
bool ReaderSession::Close() { return Ready("Close") && PostSystemCommand(window_, SC_CLOSE); }

RECT ReaderSession::WindowRect() const { return WindowRectOnScreen(window_); }

RECT ReaderSession::ClientRectOnScreen() const { return e2e::ClientRectOnScreen(window_); }

std::wstring ReaderSession::Title() const {
    wchar_t title[1024];
    // Clearing the error first tells an empty title, which leaves no error, from a failed call.
    SetLastError(0);
    const int length = GetWindowTextW(window_, title, 1024);
    if (length == 0 && GetLastError()) FailWithLastError("GetWindowTextW");
    return std::wstring(title, length > 0 ? length : 0);
}

bool ReaderSession::IsMaximized() const { return IsZoomed(window_) != FALSE; }

LONG_PTR ReaderSession::Style() const { return GetWindowLongPtrW(window_, GWL_STYLE); }

Image ReaderSession::Capture(const RECT& screenArea) {
    if (!WaitIdle()) return {};
    // A window on top would show in the screen capture in place of this one.
    if (HWND cover = WindowCovering(window_, screenArea)) {
        Fail("the window is covered by a " + DescribeWindow(cover));
        return {};
    }
    return CaptureScreen(screenArea);
}

Image ReaderSession::Screenshot() { return Ready("Screenshot") ? Capture(ClientRectOnScreen()) : Image{}; }

Image ReaderSession::Screenshot(const RECT& clientArea) {
    if (!Ready("Screenshot")) return {};
    const RECT client = ClientRectOnScreen();
    // Client coordinates become screen ones: with the client at (100, 50), area {10, 20, 30, 40}
    // becomes {110, 70, 130, 90}.
    return Capture(RECT{client.left + clientArea.left, client.top + clientArea.top, client.left + clientArea.right,
                        client.top + clientArea.bottom});
}

Image ReaderSession::WindowScreenshot() { return Ready("WindowScreenshot") ? Capture(WindowRect()) : Image{}; }

Image ReaderSession::MenuBarScreenshot() {
    if (!Ready("MenuBarScreenshot")) return {};
    const RECT window = WindowRect(), client = ClientRectOnScreen();
    // A strip one menu bar high, SM_CYMENU, just above the client area's top.
    const RECT strip{client.left, client.top - GetSystemMetrics(SM_CYMENU), window.right, client.top};
    return Capture(strip);
}

Rgb ReaderSession::Pixel(int x, int y) {
    if (!Ready("Pixel")) return {};
    const RECT client = ClientRectOnScreen();
    const RECT one{client.left + x, client.top + y, client.left + x + 1, client.top + y + 1};
    // On a failed capture the picture is empty and At returns black.
    return Capture(one).At(0, 0);
}

std::optional<std::vector<MenuItem>> ReaderSession::MenuBar() {
    if (!Ready("MenuBar")) return std::nullopt;
    return hook_.ReadMenuBar(10000);
}

std::optional<ScrollBarState> ReaderSession::VerticalScrollBar() {
    if (!Ready("VerticalScrollBar")) return std::nullopt;
    return hook_.ReadVerticalScrollBar(10000);
}

std::optional<DWORD> ReaderSession::WaitForExit(DWORD timeoutMs) {
    auto code = process_.WaitForExit(timeoutMs);
    // Only after the program has ended are the hook and window dropped; on a timeout the session
    // stays as it was.
    if (code) {
        hook_.Detach();
        window_ = nullptr;
    }
    return code;
}

void ReaderSession::Terminate() {
    hook_.Detach();
    process_.Terminate();
    window_ = nullptr;
}

std::optional<std::wstring> ReaderSession::WaitForBrowserLaunch(DWORD timeoutMs) {
    std::vector<std::wstring> launches;
    const bool arrived = WaitUntil(
        [&] {
            launches = browser::RecordedLaunches(browserLog_);
            // The log is reread on each poll; browserLaunchesSeen_ counts launches already
            // returned, so each call hands back the next one in order and waits while none is new.
            return launches.size() > browserLaunchesSeen_;
        },
        timeoutMs, 20);
    if (!arrived) return std::nullopt;
    return launches[browserLaunchesSeen_++];
}

}  // namespace e2e
