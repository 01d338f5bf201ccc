#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/StartedReader.h"

namespace {
struct Item {
    std::string text;
    UINT id;
    bool checked;
};

struct Popup {
    std::string text;
    std::vector<Item> items;
};

std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
    return text;
}

const std::vector<Popup>& ExpectedMenuBar() {
    static const std::vector<Popup> bar = {
        {"File", {{"Exit", 2000, false}}},
        {"Go to...",
         {{"Chapter 1", 7000, false}, {"Chapter 2", 7001, false}, {"Chapter 3", 7002, false},
          {"Chapter 4", 7003, false}, {"Chapter 5", 7004, false}, {"Chapter 6", 7005, false},
          {"Chapter 7", 7006, false}, {"Chapter 8", 7007, false}, {"Chapter 9", 7008, false},
          {"Chapter 10", 7009, false}}},
        {"Translations", {{"Russian", 8000, true}}},
        {"Exercises", {{"Articles", 11000, false}, {"This, that, these, those", 11001, false}}},
        {"Dictionaries", {{"Babylon", 4100, false}}},
        {"Help", {{"How to Use...", 3000, false}, {"About...", 4000, false}, {"About the audio book", 4001, false}}},
    };
    return bar;
}
}  // namespace

TEST(MenuBar, HoldsExactlyTheEditionsPopupsItemsAndChecks) {
    HMENU bar = GetMenu(StartedReader().Hwnd());
    ASSERT_NE(bar, nullptr);
    const std::vector<Popup>& expected = ExpectedMenuBar();
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(expected.size()));
    for (size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].text);
        EXPECT_EQ(MenuText(bar, static_cast<UINT>(p)), expected[p].text);
        HMENU popup = GetSubMenu(bar, static_cast<int>(p));
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(expected[p].items.size()));
        for (size_t i = 0; i < expected[p].items.size(); ++i) {
            const Item& item = expected[p].items[i];
            SCOPED_TRACE(item.text);
            EXPECT_EQ(MenuText(popup, static_cast<UINT>(i)), item.text);
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), item.id);
            const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            EXPECT_EQ((state & MF_CHECKED) != 0, item.checked);
        }
    }
}

TEST(MenuBar, ExercisesPopupIsTheOneTheWindowKeeps) {
    ReaderWindow& reader = StartedReader();
    EXPECT_EQ(GetSubMenu(GetMenu(reader.Hwnd()), 3), reader.ExercisesMenu());
    EXPECT_EQ(GetSubMenu(GetMenu(reader.Hwnd()), 2), reader.TranslationsMenu());
}

// Translation 0 can never be switched off from the menu: choosing it keeps
// the mark and leaves the translation enabled.
TEST(MenuBar, ChoosingTheCheckedFirstTranslationKeepsItOn) {
    ReaderWindow& reader = StartedReader();
    LineTable& lines = BookDocument::Instance().Lines();
    for (int round = 0; round < 2; ++round) {
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(8000, 0), 0);
        EXPECT_TRUE(GetMenuState(reader.TranslationsMenu(), 8000, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(lines.IsTranslationEnabled(0));
    }
}

TEST(MenuBar, ExerciseCommandsChangeNothing) {
    ReaderWindow& reader = StartedReader();
    const int offset = reader.ScrollOffset();
    for (UINT id : {11000u, 11001u}) {
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        EXPECT_TRUE(IsWindow(reader.Hwnd()));
        EXPECT_EQ(reader.ScrollOffset(), offset);
    }
}

TEST(WindowFrame, IsAMaximizedQuilloraWindowWithAVerticalScrollBar) {
    ReaderWindow& reader = StartedReader();
    char className[64] = {};
    GetClassNameA(reader.Hwnd(), className, sizeof(className));
    EXPECT_STREQ(className, "Quillora");
    EXPECT_TRUE(IsZoomed(reader.Hwnd()));
    const LONG_PTR style = GetWindowLongPtr(reader.Hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandle(nullptr), "Quillora", &windowClass));
    EXPECT_NE(windowClass.hIconSm, nullptr);
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
}

TEST(WindowFrame, KeepsOneDeviceContextAndTimerTwenty) {
    ReaderWindow& reader = StartedReader();
    EXPECT_NE(reader.DeviceContext(), nullptr);
    EXPECT_EQ(WindowFromDC(reader.DeviceContext()), reader.Hwnd());
    // The timer runs as timer 20, whatever identifier the caller passes.
    EXPECT_FALSE(KillTimer(reader.Hwnd(), 1));
    EXPECT_TRUE(KillTimer(reader.Hwnd(), 20));
    EXPECT_TRUE(reader.StartTimer(1, 100));
    EXPECT_FALSE(KillTimer(reader.Hwnd(), 1));
    EXPECT_TRUE(KillTimer(reader.Hwnd(), 20));
    reader.StartTimer(1, 100);
}

TEST(WindowFrame, TitleIsTheFirstLineOfTheBook) {
    wchar_t title[128] = {};
    GetWindowTextW(StartedReader().Hwnd(), title, 128);
    EXPECT_STREQ(title, L"Marrowgate Nine: a sample title\r");
}
