// The reader's frame, in both variants: it opens maximized on the desktop
// with its menu bar and vertical scroll bar, and "Exit" and the close box
// end it with exit code 0.
#include "resources/resource.h"
#include "../harness/Ocr.h"
#include "../harness/Report.h"
#include "CaptionButtons.h"
#include "../support/TestSupport.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace e2e {
namespace {

class ReaderFrame : public ReaderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(folder.AddSampleText());
        ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    }

    // The reader must be gone with exit code 0 within two seconds.
    void ExpectEndsWithCodeZero() {
        const auto code = reader.WaitForExit(2000);
        ASSERT_TRUE(code.has_value()) << "the reader still runs two seconds later";
        EXPECT_EQ(*code, 0u);
    }
};

bool Dark(const Rgb& c) { return c.r + c.g + c.b < 300; }

TEST_P(ReaderFrame, FillsTheDesktopMaximized) {
    EXPECT_TRUE(reader.IsMaximized());
    const RECT window = reader.WindowRect();
    EXPECT_EQ(window.left, -4);
    EXPECT_EQ(window.top, -4);
    EXPECT_EQ(window.right, 1284);
    EXPECT_EQ(window.bottom, 1028);
    // Below the title bar and the one-row menu bar, left of the scroll bar.
    const RECT client = reader.ClientRectOnScreen();
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(client.right, 1280 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 1024);
    EXPECT_TRUE(reader.Style() & WS_VSCROLL);
}

TEST_P(ReaderFrame, ShowsTheVerticalScrollBarWithItsArrows) {
    const RECT client = reader.ClientRectOnScreen();
    const Image window = reader.WindowScreenshot();
    ASSERT_FALSE(window.Empty());
    // The screenshot starts at the desktop's corner (0, 0).
    const Image bar = window.Crop(RECT{client.right, client.top, 1280, client.bottom});
    ASSERT_EQ(bar.Width(), GetSystemMetrics(SM_CXVSCROLL));
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    EXPECT_GE(bar.Count(RECT{0, 0, bar.Width(), arrow}, Dark), 3) << "no up arrow";
    EXPECT_GE(bar.Count(RECT{0, bar.Height() - arrow, bar.Width(), bar.Height()}, Dark), 3) << "no down arrow";
    const Rgb track = bar.At(bar.Width() / 2, bar.Height() / 2);
    EXPECT_FALSE(Dark(track)) << track;
}

// The maximized window's caption buttons show minimize, restore and close
// as the symbols of Wine's Marlett font: a low bar, a window in front of
// another, a cross. Without that font Wine writes Marlett's letters for
// them instead, "0", "2" and "r".
TEST_P(ReaderFrame, CaptionButtonsShowMinimizeRestoreAndCloseSymbols) {
    const Image window = reader.WindowScreenshot();
    ASSERT_FALSE(window.Empty());
    using namespace caption;
    // The screenshot starts at the desktop's corner, on the caption's top row.
    const std::vector<Glyph> buttons = Buttons(window, GetSystemMetrics(SM_CYCAPTION) - 1);
    ASSERT_EQ(buttons.size(), 3u) << "caption buttons found";

    const InkBox minimize = InkOf(buttons[0]);
    ASSERT_GT(minimize.count, 0) << "the minimize button is blank";
    EXPECT_LE(minimize.Height(), 3) << "the minimize symbol is no low bar";
    EXPECT_GE(minimize.Width(), 2 * minimize.Height()) << "the minimize symbol is no low bar";

    ASSERT_GT(InkOf(buttons[1]).count, 0) << "the restore button is blank";
    EXPECT_TRUE(EnclosesBackground(buttons[1])) << "the restore symbol shows no window frame";

    const InkBox close = InkOf(buttons[2]);
    ASSERT_GE(close.count, 6) << "the close button is (nearly) blank";
    EXPECT_GE(close.Height(), 4);
    EXPECT_LE(MirrorMismatches(buttons[2], close), close.count / 5) << "the close symbol is no cross";
}

TEST_P(ReaderFrame, MenuBarReadsFileGoToTranslationsExercisesDictionariesHelp) {
    const Image strip = reader.MenuBarScreenshot();
    ASSERT_EQ(strip.Height(), GetSystemMetrics(SM_CYMENU));
    const Rgb background = FromColorRef(GetSysColor(COLOR_MENU));
    EXPECT_GT(strip.Count(RECT{0, 0, strip.Width(), strip.Height()}, [&](const Rgb& c) { return c == background; }),
              strip.Width() * strip.Height() / 2);
    const auto text = ReadText(strip, folder);
    ASSERT_TRUE(text.has_value());
    // OCR drops the space of "Go to...", and Wine's menu bar, in Wine's own
    // font, shows only two of its dots: compare the letters (the texts
    // themselves are read inside the program, below).
    std::string letters;
    for (char c : *text)
        if (std::isalnum(static_cast<unsigned char>(c))) letters += c;
    EXPECT_EQ(letters, "FileGotoTranslationsExercisesDictionariesHelp") << "read: " << *text;
}

struct ExpectedItem {
    std::wstring text;
    int id;
    bool checked;
};
struct ExpectedPopup {
    std::wstring text;
    std::vector<ExpectedItem> items;
};

std::vector<ExpectedPopup> SpecifiedMenuBar() {
    std::vector<ExpectedItem> chapters;
    for (int i = 0; i < 10; ++i) chapters.push_back({L"Chapter " + std::to_wstring(i + 1), IDM_CHAPTER_FIRST + i, false});
    return {
        {L"File", {{L"Exit", IDM_EXIT, false}}},
        {L"Go to...", chapters},
        {L"Translations", {{L"Russian", IDM_TRANSLATION_FIRST, true}}},
        {L"Exercises", {{L"Articles", IDM_EXERCISE_ARTICLES, false}, {L"This, that, these, those", IDM_EXERCISE_THIS_THAT, false}}},
        {L"Dictionaries", {{L"Babylon", IDM_BABYLON, false}}},
        {L"Help", {{L"How to Use...", IDM_HOW_TO_USE, false}, {L"About...", IDM_ABOUT, false}, {L"About the audio book", IDM_ABOUT_AUDIO_BOOK, false}}},
    };
}

// Read inside the running reader: texts, identifiers, order and check marks.
TEST_P(ReaderFrame, MenuBarHoldsTheSpecifiedItems) {
    const auto bar = reader.MenuBar();
    ASSERT_TRUE(bar.has_value()) << "the window has no menu";
    const auto expected = SpecifiedMenuBar();
    ASSERT_EQ(bar->size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(Narrow(expected[p].text));
        EXPECT_EQ((*bar)[p].text, expected[p].text);
        EXPECT_EQ((*bar)[p].id, -1) << "not a popup";
        ASSERT_EQ((*bar)[p].items.size(), expected[p].items.size());
        for (size_t i = 0; i < expected[p].items.size(); ++i) {
            const MenuItem& item = (*bar)[p].items[i];
            EXPECT_EQ(item.text, expected[p].items[i].text);
            EXPECT_EQ(item.id, expected[p].items[i].id) << Narrow(item.text);
            EXPECT_EQ(item.checked, expected[p].items[i].checked) << Narrow(item.text);
            EXPECT_FALSE(item.grayed) << Narrow(item.text);
        }
    }
}

TEST_P(ReaderFrame, ExitEndsTheProcessWithCodeZero) {
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    ExpectEndsWithCodeZero();
}

TEST_P(ReaderFrame, CloseBoxEndsTheProcessWithCodeZero) {
    ASSERT_TRUE(reader.Close());
    ExpectEndsWithCodeZero();
}

E2E_FOR_BOTH_VARIANTS(ReaderFrame);

}  // namespace
}  // namespace e2e
