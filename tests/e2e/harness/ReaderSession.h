// One run of a program with a main window (the reader, or a stand-in) under
// test: start it in a working folder, drive it, look at it, end it.
//
//   e2e::WorkFolder folder(L"Scrolling.PageDown");
//   folder.AddSampleText();
//   e2e::ReaderSession reader;
//   ASSERT_TRUE(reader.StartReader(e2e::Variant::Unicode, folder));
//   reader.SendKey(VK_NEXT);                    // returns once handled and repainted
//   EXPECT_EQ(e2e::settings::SavedScrollOffset(), 300);
//   e2e::Image page = reader.Screenshot();      // the client area
//   reader.Command(2000);                       // "Exit"
//   EXPECT_EQ(reader.WaitForExit(2000), 0u);
//
// Every input call posts to the window's queue and then waits until the
// window is idle (see HookChannel), so a test reads results right after it.
// Failures go to the harness reporter and make the call return false.
#pragma once

#include "ChildProcess.h"
#include "HookChannel.h"
#include "Image.h"
#include "Input.h"
#include "Paths.h"
#include "WorkFolder.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

inline const wchar_t kReaderWindowClass[] = L"Quillora";

class ReaderSession {
public:
    ReaderSession() = default;
    ~ReaderSession();  // ends the program if it still runs
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    // Starts `exe` with `folder` as its working folder, waits for its visible
    // window of class `windowClass` and until it has started up and painted.
    bool Start(const std::wstring& exe, const WorkFolder& folder,
               const std::wstring& windowClass = kReaderWindowClass);
    bool StartReader(Variant variant, const WorkFolder& folder);

    HWND Window() const { return window_; }
    DWORD ProcessId() const { return process_.Id(); }
    bool Running() const { return process_.Running(); }

    // The strip of the window between its title bar and its client area.
    Image MenuBarScreenshot();

    // Input, each followed by WaitIdle.
    bool SendKey(UINT virtualKey, int times = 1);  // press and release
    bool TypeCharacter(wchar_t character);         // with Shift where the layout needs it
    // Key events in order; each key down is taken off the queue (and its
    // WM_CHAR queued) before the next event is posted, as with a keyboard.
    bool SendKeyEvents(const std::vector<KeyEvent>& events);
    bool Click(POINT client);
    bool RightClick(POINT client);
    bool Wheel(int delta, int times = 1);
    bool ScrollBar(WORD code, WORD thumbPosition = 0);
    bool Command(WORD id);
    // Input that ends the program: nothing is waited for.
    bool PostCommand(WORD id);
    bool Close();  // the close box: WM_SYSCOMMAND SC_CLOSE

    bool WaitIdle(DWORD timeoutMs = 10000);

    // Geometry as the system reports it, in screen coordinates.
    RECT WindowRect() const;
    RECT ClientRectOnScreen() const;
    std::wstring Title() const;
    bool IsMaximized() const;
    LONG_PTR Style() const;

    // What the screen shows, once the window is idle. Fails when another
    // window covers the area.
    Image Screenshot();        // the client area
    Image Screenshot(const RECT& clientArea);  // a part of it, in client coordinates
    Image WindowScreenshot();  // the whole window, clipped to the desktop
    Rgb Pixel(int x, int y);   // client coordinates

    // Read inside the program (see HookChannel).
    std::optional<std::vector<MenuItem>> MenuBar();
    std::optional<ScrollBarState> VerticalScrollBar();

    std::optional<DWORD> WaitForExit(DWORD timeoutMs);
    void Terminate();

    // The fake browser's record for this program (see FakeBrowser.h); the
    // next start that has not been returned yet, waiting up to `timeoutMs`.
    std::wstring BrowserLog() const { return browserLog_; }
    std::optional<std::wstring> WaitForBrowserLaunch(DWORD timeoutMs);

private:
    bool Ready(const char* what) const;
    Image Capture(const RECT& screenArea);

    std::wstring browserLog_;
    size_t browserLaunchesSeen_ = 0;
    ChildProcess process_;
    HWND window_ = nullptr;
    HookChannel hook_;
};

}  // namespace e2e
