// The About, Help and purchase dialogs, shown over the started reader: they
// end the ways a user ends them, keep the page alive meanwhile, and the
// purchase dialog works from a thread other than the window's, as the sound
// player's worker shows it.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "resources/resource.h"
#include "tests/unit/DialogTemplate.h"
#include "tests/unit/StartedReader.h"
#include "window/Application.h"

namespace {

std::wstring TextOf(HWND window) {
    wchar_t text[512];
    const int length = GetWindowTextW(window, text, 512);
    return std::wstring(text, length > 0 ? length : 0);
}

struct DialogSearch {
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<DialogSearch*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t className[32];
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    if (GetClassNameW(window, className, 32) == 0 || wcscmp(className, L"#32770") != 0) return TRUE;
    if (search->caption && TextOf(window) != search->caption) return TRUE;
    search->found = window;
    return FALSE;
}

// A visible dialog of this process with the caption (any caption for
// nullptr), or none.
HWND FindOwnDialog(const wchar_t* caption) {
    DialogSearch search{caption, nullptr};
    EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for the dialog; `pump` runs the caller's messages meanwhile when the
// caller owns a window that the dialog's thread talks to.
HWND WaitForOwnDialog(const wchar_t* caption, bool pump) {
    for (int waited = 0; waited < 5000; waited += 10) {
        if (HWND found = FindOwnDialog(caption)) return found;
        if (pump) PumpMessages();
        Sleep(10);
    }
    return nullptr;
}

// The ways a user ends a dialog.
void PressButton(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void PressEscape(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND focus = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus
                     ? info.hwndFocus
                     : dialog;
    PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}
void PressCloseBox(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool WaitGone(HWND dialog, bool pump) {
    for (int waited = 0; waited < 5000; waited += 10) {
        if (!IsWindow(dialog)) return true;
        if (pump) PumpMessages();
        Sleep(10);
    }
    return false;
}

struct Ending {
    const char* what;
    std::function<void(HWND)> end;
};

// ---------------------------------------------------------------------------
// About and Help, modal on the window's own thread.

// Counts what the window's thread takes off its queue for the reader window.
std::atomic<int> timerTicks{0};
std::atomic<int> paints{0};
HWND countedWindow = nullptr;

LRESULT CALLBACK CountMessages(int code, WPARAM removal, LPARAM lParam) {
    if (code == HC_ACTION && removal == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->hwnd == countedWindow && message->message == WM_TIMER && message->wParam == 20) ++timerTicks;
        if (message->hwnd == countedWindow && message->message == WM_PAINT) ++paints;
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

struct MenuDialogCase {
    const char* name;
    WORD command;
    const wchar_t* caption;
    int okButton;
};

// Runs the menu command on this thread (it returns when the dialog ends)
// while `act` works the dialog from a helper thread.
HWND RunMenuDialog(const MenuDialogCase& c, const std::function<void(HWND)>& act) {
    ReaderWindow& reader = StartedReader();
    HWND seen = nullptr;
    std::thread helper([&] {
        seen = WaitForOwnDialog(c.caption, false);
        if (!seen) return;
        act(seen);
        if (!WaitGone(seen, false)) {
            ADD_FAILURE() << "the dialog did not end";
            SendMessageW(seen, WM_COMMAND, IDCANCEL, 0);  // or this test would hang
        }
    });
    Application::Instance()->OnMenuCommand(reader.Hwnd(), c.command, 0, 0);
    helper.join();
    return seen;
}

const MenuDialogCase kMenuDialogs[] = {
    {"About", IDM_ABOUT, L"About", IDOK},
    {"Help", IDM_HOW_TO_USE, L"Help", IDC_HELP_OK},
};

TEST(AboutAndHelpDialogs, EndOnOkEscapeAndTheCloseBox) {
    for (const MenuDialogCase& c : kMenuDialogs) {
        const Ending endings[] = {
            {"OK", [&](HWND dialog) { PressButton(dialog, c.okButton); }},
            {"Escape", PressEscape},
            {"close box", PressCloseBox},
        };
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string(c.name) + " ended by " + ending.what);
            const HWND dialog = RunMenuDialog(c, ending.end);
            ASSERT_NE(dialog, nullptr) << "no dialog appeared";
            EXPECT_FALSE(IsWindow(dialog));
        }
    }
}

TEST(AboutAndHelpDialogs, AreModalOverTheWindowWhichStillPaintsAndTicks) {
    ReaderWindow& reader = StartedReader();
    countedWindow = reader.Hwnd();
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountMessages, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const MenuDialogCase& c : kMenuDialogs) {
        SCOPED_TRACE(c.name);
        bool ownerDisabled = false, ownedByWindow = false;
        int ticks = 0, painted = 0;
        RunMenuDialog(c, [&](HWND dialog) {
            ownerDisabled = !IsWindowEnabled(reader.Hwnd());
            ownedByWindow = GetWindow(dialog, GW_OWNER) == reader.Hwnd();
            timerTicks = 0;
            paints = 0;
            InvalidateRect(reader.Hwnd(), nullptr, FALSE);
            Sleep(450);  // four or more ticks of the 100 ms timer
            ticks = timerTicks;
            painted = paints;
            PressButton(dialog, c.okButton);
        });
        EXPECT_TRUE(ownerDisabled) << "the page took input under the dialog";
        EXPECT_TRUE(ownedByWindow);
        EXPECT_GE(ticks, 2);
        EXPECT_GE(painted, 1);
        EXPECT_TRUE(IsWindowEnabled(reader.Hwnd()));
    }
    UnhookWindowsHookEx(hook);
}

INT_PTR CALLBACK NoDialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(AboutAndHelpDialogs, AMissingTemplateShowsNothing) {
    ReaderWindow& reader = StartedReader();
    SetLastError(0);
    EXPECT_EQ(reader.ShowModalDialog(9999, NoDialogProcedure, 0), -1);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(FindOwnDialog(nullptr), nullptr);
}

// ---------------------------------------------------------------------------
// The purchase dialog, on a thread of its own.

// A thread that shows the purchase dialog; its exit code is the result.
class PurchaseDialogThread {
public:
    explicit PurchaseDialogThread(ReaderWindow& window) {
        thread = CreateThread(nullptr, 0, Run, &window, 0, &id);
    }
    ~PurchaseDialogThread() {
        if (thread) CloseHandle(thread);
    }
    DWORD Id() const { return id; }
    // Pumps the window's messages until the thread ends; its result, or
    // none after five seconds.
    bool Finish(DWORD& result) {
        for (int waited = 0; waited < 5000; waited += 10) {
            if (MsgWaitForMultipleObjects(1, &thread, FALSE, 10, QS_ALLINPUT) == WAIT_OBJECT_0)
                return GetExitCodeThread(thread, &result) != 0;
            PumpMessages();
        }
        return false;
    }

private:
    static DWORD WINAPI Run(LPVOID window) {
        return static_cast<DWORD>(static_cast<ReaderWindow*>(window)->ShowPurchaseDialog());
    }
    HANDLE thread = nullptr;
    DWORD id = 0;
};

const wchar_t kPurchaseCaption[] = L"The Lantern Quay CD";

TEST(PurchaseDialog, OpensOnTheCallingThreadOverTheDisabledWindow) {
    ReaderWindow& reader = StartedReader();
    PurchaseDialogThread worker(reader);
    ASSERT_NE(worker.Id(), 0u);
    const HWND dialog = WaitForOwnDialog(kPurchaseCaption, true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindowThreadProcessId(dialog, nullptr), worker.Id());
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), reader.Hwnd());
    EXPECT_FALSE(IsWindowEnabled(reader.Hwnd())) << "the page takes clicks under the dialog";

    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(worker.Id(), &info));
    EXPECT_EQ(info.hwndFocus, GetDlgItem(dialog, IDCANCEL)) << "the focus is not on \"Cancel\"";

    // Every control where its template puts it, in the template's order.
    DialogTemplate expected;
    ASSERT_TRUE(LoadTemplate(IDD_PURCHASE, expected));
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const ControlTemplate& control : expected.controls) {
        SCOPED_TRACE(std::to_string(control.id) + " " + std::string(control.text.begin(), control.text.end()));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(static_cast<short>(GetDlgCtrlID(child)), control.id);
        if (control.text[0] != L'#') {
            EXPECT_EQ(TextOf(child), control.text);
        }
        // The system maps the origin and the size each on its own.
        RECT origin = {control.x, control.y, control.cx, control.cy};
        ASSERT_TRUE(MapDialogRect(dialog, &origin));
        const RECT want = {origin.left, origin.top, origin.left + origin.right, origin.top + origin.bottom};
        RECT got = {};
        GetWindowRect(child, &got);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&got), 2);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.top, want.top);
        if (control.className == L"Static" && (control.style & 0x0F) == SS_BITMAP) {
            EXPECT_EQ(got.right - got.left, 170);  // a picture control takes its bitmap's size
            EXPECT_EQ(got.bottom - got.top, 190);
        } else {
            EXPECT_EQ(got.right, want.right);
            EXPECT_EQ(got.bottom, want.bottom);
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }

    PressButton(dialog, IDC_PURCHASE_GERMANY);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(dialog)) << "\"In Germany\" ended the dialog";
    PressButton(dialog, IDCANCEL);
    DWORD result = 0;
    ASSERT_TRUE(worker.Finish(result));
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(IsWindowEnabled(reader.Hwnd()));
}

TEST(PurchaseDialog, EndsWithOneOnCancelEscapeAndTheCloseBox) {
    ReaderWindow& reader = StartedReader();
    const Ending endings[] = {
        {"Cancel", [](HWND dialog) { PressButton(dialog, IDCANCEL); }},
        {"Escape", PressEscape},
        {"close box", PressCloseBox},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        PurchaseDialogThread worker(reader);
        const HWND dialog = WaitForOwnDialog(kPurchaseCaption, true);
        ASSERT_NE(dialog, nullptr);
        ending.end(dialog);
        DWORD result = 0;
        if (!worker.Finish(result)) {
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // or this test would hang
            FAIL() << "the dialog did not end";
        }
        EXPECT_EQ(result, 1u);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_TRUE(IsWindowEnabled(reader.Hwnd()));
    }
}

// Without its template the dialog cannot be created: the caller learns why.
TEST(PurchaseDialog, ReturnsTheLastErrorWhenItCannotBeCreated) {
    ReaderWindow& reader = StartedReader();
    const int result = reader.ShowPurchaseDialogFrom(GetModuleHandleW(L"kernel32.dll"));
    EXPECT_TRUE(result == ERROR_RESOURCE_DATA_NOT_FOUND || result == ERROR_RESOURCE_TYPE_NOT_FOUND ||
                result == ERROR_RESOURCE_NAME_NOT_FOUND)
        << result;
    EXPECT_EQ(FindOwnDialog(kPurchaseCaption), nullptr);
    EXPECT_TRUE(IsWindowEnabled(reader.Hwnd()));
}

}  // namespace
