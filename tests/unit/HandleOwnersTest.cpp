// The owners of handles that calls hand out through parameters, of a started
// process's handles, of a window's device context and of one paint: each
// gives back what it holds exactly when it goes or takes something else.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/GdiGuards.h"
#include "base/KernelHandles.h"

namespace {

bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

bool IsOpenKey(HKEY key) {
    DWORD subKeys = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr) == ERROR_SUCCESS;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// A context is in use while its attributes can be read; one given back to
// the system reads as invalid.
bool InUse(HDC dc) { return GetBkColor(dc) != CLR_INVALID; }

// A small hidden window of a class of its own, destroyed with the object.
class TestWindow {
public:
    TestWindow() {
        static const ATOM registered = [] {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = L"QuillorasOwnerTest";
            return RegisterClassW(&windowClass);
        }();
        EXPECT_NE(registered, 0);
        hwnd = CreateWindowExW(0, L"QuillorasOwnerTest", L"", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(hwnd, nullptr);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() { DestroyWindow(hwnd); }

    operator HWND() const { return hwnd; }

private:
    HWND hwnd = nullptr;
};

// --- Handles written through a parameter -----------------------------------

TEST(UniqueHandlePut, ClosesWhatWasHeldAndOwnsWhatTheCallWrites) {
    const UniqueKernelHandle source(NewEvent());
    ASSERT_TRUE(source);
    UniqueKernelHandle owner(NewEvent());
    const HANDLE before = owner.Get();
    ASSERT_TRUE(IsOpen(before));

    HANDLE* place = owner.Put();
    EXPECT_FALSE(IsOpen(before)) << "the handle held before is closed";
    EXPECT_EQ(*place, nullptr);
    EXPECT_FALSE(owner);

    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), source.Get(), GetCurrentProcess(), owner.Put(), 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    const HANDLE written = owner.Get();
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(IsOpen(written));
    owner.Reset();
    EXPECT_FALSE(IsOpen(written)) << "what the call wrote belongs to the owner";
}

TEST(UniqueHandlePut, ARegistryKeyIsOwnedFromItsOpening) {
    HKEY opened = nullptr;
    {
        UniqueRegistryKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
        opened = key.Get();
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(IsOpenKey(opened));

        // A failed open leaves the owner empty, and the key it held closed.
        EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quilloras\\NoSuchKey\\Anywhere", 0, KEY_READ,
                                key.Put()),
                  ERROR_SUCCESS);
        EXPECT_FALSE(key);
        EXPECT_FALSE(IsOpenKey(opened));

        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Put()), ERROR_SUCCESS);
        opened = key.Get();
        EXPECT_TRUE(IsOpenKey(opened));
    }
    EXPECT_FALSE(IsOpenKey(opened)) << "the owner closed its key when it went";
}

// --- A started process's handles -------------------------------------------

TEST(UniqueProcessInformation, ClosesBothHandlesThatTheStartFilledIn) {
    const UniqueKernelHandle source(NewEvent());
    ASSERT_TRUE(source);
    auto fill = [&source](PROCESS_INFORMATION* record) {
        EXPECT_EQ(record->hProcess, nullptr);
        EXPECT_EQ(record->hThread, nullptr);
        EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), source.Get(), GetCurrentProcess(), &record->hProcess, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
        EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), source.Get(), GetCurrentProcess(), &record->hThread, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
        record->dwProcessId = 11;
        record->dwThreadId = 12;
    };

    HANDLE process = nullptr;
    HANDLE thread = nullptr;
    {
        UniqueProcessInformation started;
        fill(started.Put());
        const HANDLE firstProcess = started.Get().hProcess;
        const HANDLE firstThread = started.Get().hThread;
        ASSERT_TRUE(IsOpen(firstProcess) && IsOpen(firstThread));

        // Another start into the same owner: the first one's handles go.
        PROCESS_INFORMATION* again = started.Put();
        EXPECT_FALSE(IsOpen(firstProcess));
        EXPECT_FALSE(IsOpen(firstThread));
        EXPECT_EQ(again->dwProcessId, 0u);
        EXPECT_EQ(again->dwThreadId, 0u);
        fill(again);
        process = started.Get().hProcess;
        thread = started.Get().hThread;
        ASSERT_TRUE(IsOpen(process) && IsOpen(thread));
    }
    EXPECT_FALSE(IsOpen(process));
    EXPECT_FALSE(IsOpen(thread));
}

// --- A window's device context ---------------------------------------------

TEST(WindowDC, GivesTheContextBackToItsWindowWhenItGoes) {
    TestWindow window;
    HDC held = nullptr;
    {
        const WindowDC dc(window);
        held = dc.Get();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(WindowFromDC(held), static_cast<HWND>(window));
        EXPECT_TRUE(InUse(held));
    }
    EXPECT_FALSE(InUse(held));
}

TEST(WindowDC, TakingAnotherContextGivesTheFirstBack) {
    TestWindow window;
    WindowDC dc(window);
    const HDC first = dc.Get();
    ASSERT_TRUE(InUse(first));
    dc = WindowDC(window);
    EXPECT_FALSE(InUse(first));
    EXPECT_TRUE(InUse(dc.Get()));

    WindowDC moved(std::move(dc));
    EXPECT_EQ(dc.Get(), nullptr);
    EXPECT_TRUE(InUse(moved.Get())) << "a move hands the context over without giving it back";
}

// A destroyed window's context goes back to the system, which hands it to
// the next window that asks: the owner that outlived the first window must
// not take it from the second.
TEST(WindowDC, LeavesAContextThatHasGoneToAnotherWindow) {
    auto first = std::make_unique<TestWindow>();
    WindowDC owner(*first);
    const HDC held = owner.Get();
    ASSERT_NE(held, nullptr);
    first.reset();

    // Every free context is taken in turn until the freed one comes round.
    std::vector<std::pair<std::unique_ptr<TestWindow>, HDC>> others;
    HWND reuser = nullptr;
    while (others.size() < 64 && !reuser) {
        auto window = std::make_unique<TestWindow>();
        const HDC dc = GetDC(*window);
        if (dc == held) reuser = *window;
        others.emplace_back(std::move(window), dc);
    }
    ASSERT_NE(reuser, nullptr) << "the freed context was never handed out again";
    ASSERT_EQ(WindowFromDC(held), reuser);

    { const WindowDC gone(std::move(owner)); }
    EXPECT_TRUE(InUse(held)) << "the other window's context was released";

    for (auto& other : others) ReleaseDC(*other.first, other.second);
}

// --- One paint ---------------------------------------------------------------

TEST(PaintScope, PaintsTheUpdateRegionAndEndsThePaint) {
    TestWindow window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    RECT dirty = {10, 10, 40, 30};
    ASSERT_TRUE(InvalidateRect(window, &dirty, FALSE));
    RECT update = {};
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));

    HDC painted = nullptr;
    {
        const PaintScope paint(window);
        painted = paint.Get();
        ASSERT_NE(painted, nullptr);
        EXPECT_TRUE(EqualRect(&paint.Info().rcPaint, &dirty));
        EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "the paint took the update region";
        EXPECT_TRUE(InUse(painted));
    }
    EXPECT_FALSE(InUse(painted)) << "the paint ended and gave its context back";
}

}  // namespace
