/*
 * Drives the started reader window through its menu bar and frame. The bar must match a fixed
 * table of popups, item texts, command ids and check marks. WM_COMMAND messages sent to the window
 * are then checked against both the translation flags in the document's LineTable and the marks in
 * the Translations popup. Further tests check the window class and style, the device context, the
 * timer id and the title. The reader and document are shared between tests, so the tests that
 * alter flags, menu items or the timer put them back before returning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/unit/MenuBarContents.h"
#include "tests/unit/StartedReader.h"

namespace {
using Item = MenuBarItem;
using Popup = MenuBarPopup;

// Built once and reused: the ten chapter items take consecutive ids from IDM_CHAPTER_FIRST, and
// only the Russian translation bears a check mark.
const std::vector<Popup>& ExpectedMenuBar() {
    static const std::vector<Popup> bar = {
        {"File", {{"Exit", IDM_EXIT, false}}},
        {"Go to...",
         {{"Chapter 1", IDM_CHAPTER_FIRST + 0, false}, {"Chapter 2", IDM_CHAPTER_FIRST + 1, false}, {"Chapter 3", IDM_CHAPTER_FIRST + 2, false},
          {"Chapter 4", IDM_CHAPTER_FIRST + 3, false}, {"Chapter 5", IDM_CHAPTER_FIRST + 4, false}, {"Chapter 6", IDM_CHAPTER_FIRST + 5, false},
          {"Chapter 7", IDM_CHAPTER_FIRST + 6, false}, {"Chapter 8", IDM_CHAPTER_FIRST + 7, false}, {"Chapter 9", IDM_CHAPTER_FIRST + 8, false},
          {"Chapter 10", IDM_CHAPTER_FIRST + 9, false}}},
        {"Translations", {{"Russian", IDM_TRANSLATION_FIRST, true}}},
        {"Exercises", {{"Articles", IDM_EXERCISE_ARTICLES, false}, {"This, that, these, those", IDM_EXERCISE_THIS_THAT, false}}},
        {"Dictionaries", {{"Babylon", IDM_BABYLON, false}}},
        {"Help", {{"How to Use...", IDM_HOW_TO_USE, false}, {"About...", IDM_ABOUT, false}, {"About the audio book", IDM_ABOUT_AUDIO_BOOK, false}}},
    };
    return bar;
}
}  // namespace

TEST(MenuBar, HoldsExactlyTheEditionsPopupsItemsAndChecks) {
    // ExpectMenuBar asserts exact item counts, so an extra popup or item fails this test as well.
    ExpectMenuBar(GetMenu(StartedReader().Hwnd()), ExpectedMenuBar());
}

TEST(MenuBar, ExercisesPopupIsTheOneTheWindowKeeps) {
    ReaderWindow& reader = StartedReader();
    // Positions 3 and 2 in the bar are the Exercises and Translations popups of the expected
    // table.
    EXPECT_EQ(GetSubMenu(GetMenu(reader.Hwnd()), 3), reader.ExercisesMenu());
    EXPECT_EQ(GetSubMenu(GetMenu(reader.Hwnd()), 2), reader.TranslationsMenu());
}

// Translation 0 can never be switched off from the menu: choosing it keeps
// the mark and leaves the translation enabled.
TEST(MenuBar, ChoosingTheCheckedFirstTranslationKeepsItOn) {
    ReaderWindow& reader = StartedReader();
    LineTable& lines = BookDocument::Instance().Lines();
    // A second round shows that choosing it again does not toggle it off.
    for (int round = 0; round < 2; ++round) {
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_TRANSLATION_FIRST, 0), 0);
        EXPECT_TRUE(GetMenuState(reader.TranslationsMenu(), IDM_TRANSLATION_FIRST, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(lines.IsTranslationEnabled(0));
    }
}

// A translation command switches its translation off when its item bears
// the check mark, and on otherwise. A command without an item reads as
// checked (the menu answers -1, all bits set), so it switches off.
TEST(MenuBar, TranslationCommandsSwitchByTheirItemsMark) {
    ReaderWindow& reader = StartedReader();
    HMENU menu = reader.TranslationsMenu();
    LineTable& lines = BookDocument::Instance().Lines();
    const unsigned savedCount = lines.TranslationCount();
    // Raising the count to 4 gives translations 1 to 3 counted flags of their own, and the cases
    // expect each of them to start enabled.
    lines.SetTranslationCount(4);
    // An item of the third translation, checked, beside "Russian".
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING | MF_CHECKED, IDM_TRANSLATION_FIRST + 2, "Third"));
    struct Case {
        const char* what;
        UINT id;
        bool enabledBefore;
        bool enabledAfter;
        bool checkedAfter;
    };
    // Trace: the checked item 2 switches off and loses its mark, and a second choice switches it
    // back on and checked. Translation 1 has no item, so its state reads -1 with MF_CHECKED set
    // and it switches off, then stays off. Translation 0 stays on.
    const Case cases[] = {
        {"the checked item of translation 2", IDM_TRANSLATION_FIRST + 2, true, false, false},
        {"the same item, now unchecked", IDM_TRANSLATION_FIRST + 2, false, true, true},
        {"translation 1, which has no item", IDM_TRANSLATION_FIRST + 1, true, false, false},
        {"translation 1 again, still without an item", IDM_TRANSLATION_FIRST + 1, false, false, false},
        {"the checked first translation", IDM_TRANSLATION_FIRST, true, true, true},
    };
    for (const Case& c : cases) {
        const unsigned index = c.id - IDM_TRANSLATION_FIRST;
        ASSERT_EQ(lines.IsTranslationEnabled(index), c.enabledBefore) << c.what;
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(lines.IsTranslationEnabled(index), c.enabledAfter) << c.what;
        const UINT state = GetMenuState(menu, c.id, MF_BYCOMMAND);
        // For the item-less translation the state must stay -1, which shows the command did not
        // create an item.
        if (index == 1) {
            EXPECT_EQ(state, static_cast<UINT>(-1)) << c.what << ": an item appeared";
        } else {
            EXPECT_EQ((state & MF_CHECKED) != 0, c.checkedAfter) << c.what;
        }
    }
    // Cleanup: remove the added item, re-enable all four flags, then restore the saved count.
    EXPECT_TRUE(DeleteMenu(menu, IDM_TRANSLATION_FIRST + 2, MF_BYCOMMAND));
    for (unsigned t = 0; t < 4; ++t) lines.SetTranslationEnabled(t, true);
    lines.SetTranslationCount(savedCount);
}

TEST(MenuBar, ExerciseCommandsChangeNothing) {
    ReaderWindow& reader = StartedReader();
    const int offset = reader.ScrollOffset();
    // Both ids are sent as commands; the window must survive them and keep its scroll offset.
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
    // Masking and comparing to the whole constant requires every bit of WS_OVERLAPPEDWINDOW, not
    // just one of them.
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandle(nullptr), "Quillora", &windowClass));
    EXPECT_NE(windowClass.hIconSm, nullptr);
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
}

// The kept device context must belong to the reader window itself.
TEST(WindowFrame, KeepsOneDeviceContextAndTimerTwenty) {
    ReaderWindow& reader = StartedReader();
    EXPECT_NE(reader.DeviceContext(), nullptr);
    EXPECT_EQ(WindowFromDC(reader.DeviceContext()), reader.Hwnd());
    // The timer runs as timer 20, whatever identifier the caller passes.
    EXPECT_FALSE(KillTimer(reader.Hwnd(), 1));
    EXPECT_TRUE(KillTimer(reader.Hwnd(), 20));
    // StartTimer is given id 1, yet only id 20 can be killed afterwards.
    reader.StartTimer(1, 100);
    EXPECT_FALSE(KillTimer(reader.Hwnd(), 1));
    EXPECT_TRUE(KillTimer(reader.Hwnd(), 20));
    // Restarting leaves the timer running for the tests that follow.
    reader.StartTimer(1, 100);
}

TEST(WindowFrame, TitleIsTheFirstLineOfTheBook) {
    wchar_t title[128] = {};
    GetWindowTextW(StartedReader().Hwnd(), title, 128);
    // The title keeps the trailing CR of the book's first line, because lines split on LF.
    EXPECT_STREQ(title, L"Marrowgate Nine: a sample title\r");
}
