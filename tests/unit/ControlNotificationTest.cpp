// Notifications of a child control. The reader makes no controls, but the
// path is there: a combo box's text is read into a buffer of its own, and a
// confirmed selection is posted back to the window once, with a code that no
// combo box sends, so that it comes back without effect.
#include <gtest/gtest.h>

#include "tests/unit/FailingAllocations.h"
#include "tests/unit/StartedReader.h"

namespace {
const int kComboId = 77;
const WORD kRepostedCode = 6;
}  // namespace

TEST(ControlNotifications, AConfirmedComboSelectionComesBackOnceWithoutEffect) {
    struct Case {
        const char* what;
        unsigned failingAllocations;  // 1: no room for the control's text
    };
    const Case cases[] = {{"with the text read", 0}, {"without room for the text", 1}};
    ReaderWindow& reader = StartedReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND combo = CreateWindowEx(0, TEXT("ComboBox"), TEXT("a phrase"), WS_CHILD | CBS_DROPDOWN, 0, 0, 200, 100,
                                    reader.Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)),
                                    GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(combo, nullptr);
        SetWindowText(combo, TEXT("the text of the combo box"));
        PumpMessages();
        const int offset = reader.ScrollOffset();
        {
            FailingAllocations failing(c.failingAllocations);
            SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELENDOK), reinterpret_cast<LPARAM>(combo));
        }
        MSG posted = {};
        ASSERT_TRUE(PeekMessage(&posted, reader.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(posted.wParam, static_cast<WPARAM>(MAKEWPARAM(kComboId, kRepostedCode)));
        EXPECT_EQ(posted.lParam, reinterpret_cast<LPARAM>(combo));
        DispatchMessage(&posted);
        EXPECT_FALSE(PeekMessage(&posted, reader.Hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "posted back again";
        EXPECT_EQ(reader.ScrollOffset(), offset);
        DestroyWindow(combo);
        PumpMessages();
    }
}
