// Notifications of a child control. The reader makes no controls, but the
// path is there: a combo box's confirmed selection is posted back to the
// window once, with a code that no combo box sends, so that it comes back
// without effect; every other notification, and any from a control of
// another class or from no control at all, does nothing.
#include <gtest/gtest.h>

#include <vector>

#include "resources/resource.h"
#include "tests/unit/FailingAllocations.h"
#include "tests/unit/StartedReader.h"

namespace {
// The controls bear the command identifier of a chapter, so that a
// notification taken for a menu command would move the page.
const int kControlId = IDM_CHAPTER_FIRST + 5;
const WORD kRepostedCode = 6;

// What the window's queue holds for it now: the WM_COMMAND messages taken
// off it, in order.
std::vector<MSG> TakeCommands(HWND window) {
    std::vector<MSG> taken;
    MSG message = {};
    while (PeekMessage(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) taken.push_back(message);
    return taken;
}
}  // namespace

TEST(ControlNotifications, OnlyAConfirmedComboSelectionComesBackAndThenOnlyOnceWithoutEffect) {
    struct Case {
        const char* what;
        const TCHAR* controlClass;  // none: the message names no control
        WORD code;
        bool reposted;
        unsigned failingAllocations;  // 1: no room for the control's text
    };
    const Case cases[] = {
        {"confirmed combo selection", TEXT("ComboBox"), CBN_SELENDOK, true, 0},
        {"confirmed combo selection, no room for its text", TEXT("ComboBox"), CBN_SELENDOK, true, 1},
        {"changed combo selection", TEXT("ComboBox"), CBN_SELCHANGE, false, 0},
        {"cancelled combo selection", TEXT("ComboBox"), CBN_SELENDCANCEL, false, 0},
        {"combo with the reposted code", TEXT("ComboBox"), kRepostedCode, false, 0},
        {"combo dropped down", TEXT("ComboBox"), CBN_DROPDOWN, false, 0},
        {"button with the combo's confirm code", TEXT("Button"), CBN_SELENDOK, false, 0},
        {"button clicked twice", TEXT("Button"), BN_DOUBLECLICKED, false, 0},
        {"no control (an accelerator's code)", nullptr, 1, false, 0},
    };
    ReaderWindow& reader = StartedReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND control = nullptr;
        if (c.controlClass) {
            const bool combo = lstrcmp(c.controlClass, TEXT("ComboBox")) == 0;
            const DWORD style = WS_CHILD | (combo ? CBS_DROPDOWN : BS_PUSHBUTTON);
            control = CreateWindowEx(0, c.controlClass, TEXT("a phrase"), style, 0, 0, 200, 100, reader.Hwnd(),
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                                     GetModuleHandle(nullptr), nullptr);
            ASSERT_NE(control, nullptr);
            SetWindowText(control, TEXT("the text of the control"));
        }
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_CHAPTER_FIRST, 0), 0);  // away from chapter 6
        PumpMessages();
        const int offset = reader.ScrollOffset();
        {
            FailingAllocations failing(c.failingAllocations);
            SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(kControlId, c.code), reinterpret_cast<LPARAM>(control));
        }
        const std::vector<MSG> posted = TakeCommands(reader.Hwnd());
        EXPECT_EQ(posted.size(), c.reposted ? 1u : 0u);
        if (c.reposted && posted.size() == 1) {
            EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(MAKEWPARAM(kControlId, kRepostedCode)));
            EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(control));
            DispatchMessage(&posted[0]);
            EXPECT_TRUE(TakeCommands(reader.Hwnd()).empty()) << "posted back again";
        }
        EXPECT_EQ(reader.ScrollOffset(), offset);
        if (control) DestroyWindow(control);
        PumpMessages();
    }
}
