// A dialog box of a program under test, on whichever thread of the program
// shows it (the reader's own thread for About and Help, the sound player's
// worker for the purchase dialog): find it by its caption, read its
// controls, press its buttons, close it, take its picture.
//
//   e2e::DialogWindow about;
//   ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", 5000));
//   EXPECT_EQ(about.Control(IDOK)->text, L"OK");
//   ASSERT_TRUE(about.PressToEnd(IDOK));       // a click on the button
//   EXPECT_TRUE(about.WaitGone(5000));
//
// Input is posted like the reader session's and waited for the same way,
// through the harness hook on the dialog's thread.
#pragma once

#include "HookChannel.h"
#include "Image.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct DialogControl {
    HWND window = nullptr;
    int id = 0;  // -1 for the static controls that have none
    std::wstring className;
    std::wstring text;
    LONG style = 0;
    RECT rect{};  // in the dialog's client coordinates
};

class DialogWindow {
public:
    DialogWindow() = default;
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Waits until process `pid` shows a visible dialog box captioned
    // `caption` and its thread is idle. False (reported) after `timeoutMs`.
    bool Find(DWORD pid, const std::wstring& caption, DWORD timeoutMs);
    // Whether such a dialog is shown now; nothing is reported.
    static bool Shown(DWORD pid, const std::wstring& caption);

    HWND Window() const { return window_; }
    DWORD ThreadId() const { return thread_; }
    std::wstring Caption() const;
    LONG Style() const;
    RECT WindowRect() const;
    RECT ClientRectOnScreen() const;

    // The child controls in their order (the template's order).
    std::vector<DialogControl> Controls() const;
    std::optional<DialogControl> Control(int id) const;
    // The control that has the keyboard focus on the dialog's thread.
    HWND Focus() const;
    // Pixels of four horizontal and eight vertical dialog units, as the
    // system measures them for this dialog's font.
    std::optional<SIZE> BaseUnits();
    // A control's rectangle in dialog units, in pixels, rounded as the
    // system rounds when it creates the control.
    std::optional<RECT> DialogUnitsToPixels(const RECT& units);

    // A left click on the centre of button `id`, waited for.
    bool Press(int id);
    // The same for a button that ends the dialog: nothing is waited for
    // (WaitGone does).
    bool PressToEnd(int id);
    // A key pressed and released on the control that has the focus, as
    // the dialog's own loop would get it from the keyboard (Enter, Escape).
    bool PressKey(UINT virtualKey);
    bool PressEscape() { return PressKey(VK_ESCAPE); }
    // The close box of the caption.
    bool CloseBox();
    bool WaitIdle(DWORD timeoutMs = 10000);
    // True once the dialog is destroyed.
    bool WaitGone(DWORD timeoutMs);

    Image Screenshot();  // the whole dialog, once its thread is idle

private:
    bool Ready(const char* what) const;
    void ReleaseProcess();

    HWND window_ = nullptr;
    HANDLE process_ = nullptr;
    DWORD thread_ = 0;
    HookChannel hook_;
};

}  // namespace e2e
