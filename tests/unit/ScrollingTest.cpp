#include <gtest/gtest.h>

#include <limits.h>

#include "resources/resource.h"
#include "tests/unit/StartedReader.h"

namespace {
struct ScrollInput {
    const char* name;
    UINT message;
    WPARAM wParam;
    int expectedStep;
};

const ScrollInput kInputs[] = {
    {"Page Down key", WM_KEYDOWN, VK_NEXT, 300},
    {"Page Up key", WM_KEYDOWN, VK_PRIOR, -300},
    {"Down key", WM_KEYDOWN, VK_DOWN, 20},
    {"Up key", WM_KEYDOWN, VK_UP, -20},
    {"double quote character", WM_CHAR, '"', 300},
    {"exclamation mark character", WM_CHAR, '!', -300},
    {"open parenthesis character", WM_CHAR, '(', 20},
    {"ampersand character", WM_CHAR, '&', -20},
    {"wheel towards the user", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 20},
    {"wheel of delta 0", WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 20},
    {"wheel away by two notches", WM_MOUSEWHEEL, MAKEWPARAM(0, 240), -20},
    {"scroll bar line down", WM_VSCROLL, SB_LINEDOWN, 20},
    {"scroll bar line up", WM_VSCROLL, SB_LINEUP, -20},
    {"scroll bar page down", WM_VSCROLL, SB_PAGEDOWN, 300},
    {"scroll bar page up", WM_VSCROLL, SB_PAGEUP, -300},
    {"scroll bar top", WM_VSCROLL, SB_TOP, 0},
    {"other key", WM_KEYDOWN, 'A', 0},
};

class Scrolling : public ::testing::TestWithParam<ScrollInput> {};
}  // namespace

TEST_P(Scrolling, MovesThePageByItsStepAndStoresTheOffset) {
    const ScrollInput& input = GetParam();
    ReaderWindow& reader = ReaderAtTopOfBook();
    reader.ScrollDown(3000, 1);
    SendMessage(reader.Hwnd(), input.message, input.wParam, 0);
    EXPECT_EQ(reader.ScrollOffset(), 3000 + input.expectedStep);
    EXPECT_EQ(SavedScrollOffset(), 3000 + input.expectedStep);
}

INSTANTIATE_TEST_SUITE_P(EveryInput, Scrolling, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<ScrollInput>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST(ScrollBounds, UpStopsAtZeroAndTellsTheLayersTheRequestedStep) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    reader.ScrollDown(120, 1);
    reader.ScrollUp(300, 1);
    EXPECT_EQ(reader.ScrollOffset(), 0);
    EXPECT_EQ(SavedScrollOffset(), 0);
    EXPECT_EQ(reader.GetTextLayer().FirstVisible(), 0u);
}

TEST(ScrollBounds, DownStopsAtTheTopOfTheLastCell) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& text = reader.GetTextLayer();
    const int maximum = text.Cell(text.CellCount() - 1).Top();
    EXPECT_EQ(reader.MaxScroll(), maximum);
    reader.ScrollDown(maximum + 5000, 1);
    EXPECT_EQ(reader.ScrollOffset(), maximum);
    EXPECT_EQ(SavedScrollOffset(), maximum);
    // The last row shows at the top: the first visible cell is its first cell.
    const unsigned first = text.FirstVisible();
    EXPECT_EQ(text.Cell(first).Top(), maximum);
    EXPECT_LT(text.Cell(first - 1).Top(), maximum);
    EXPECT_EQ(text.VisibleEnd(), text.CellCount());
}

TEST(ScrollBounds, AScrollByZeroStillWritesTheOffset) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    reader.ScrollDown(777, 1);
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"12", L"quillor.ini");
    reader.ScrollDown(0, 1);
    EXPECT_EQ(SavedScrollOffset(), 777);
}

TEST(ScrollBounds, AMaximumBelowTheOffsetPullsTheOffsetUpToIt) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    reader.SetScrollOffset(reader.MaxScroll() + 400);
    reader.ScrollDown(1, 1);
    EXPECT_EQ(reader.ScrollOffset(), reader.MaxScroll());
}

// Scrolling up must find the earlier rows again, wherever it starts from.
TEST(ScrollBounds, ScrollingUpFindsTheSameFirstRowAsASearchFromTheTop) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& text = reader.GetTextLayer();
    reader.ScrollDown(40000, 1);
    for (int step : {1, 19, 300, 4711, 12000}) {
        reader.ScrollUp(step, 1);
        const unsigned found = text.FirstVisible();
        text.FindVisibleRange(0);
        EXPECT_EQ(found, text.FirstVisible()) << "after scrolling up " << step;
    }
}

TEST(ScrollThumb, DraggingAwayAndBackReturnsToTheSameOffsetAndReleaseOnlyMovesTheBar) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    reader.ScrollDown(5000, 1);
    const int start = reader.ScrollOffset();
    const int ratio = reader.ScrollRatio();
    const int bar = GetScrollPos(reader.Hwnd(), SB_VERT);
    EXPECT_EQ(bar, start / ratio);
    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bar + 3), 0);
    EXPECT_EQ(reader.ScrollOffset(), start + 3 * ratio);
    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bar), 0);
    EXPECT_EQ(reader.ScrollOffset(), start);
    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bar + 7), 0);
    EXPECT_EQ(reader.ScrollOffset(), start);
    EXPECT_EQ(GetScrollPos(reader.Hwnd(), SB_VERT), bar + 7);
}

TEST(ScrollKeys, KeyAndCharacterMessagesAreHandledAndNeverReachTheDefault) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    EXPECT_EQ(SendMessage(reader.Hwnd(), WM_KEYDOWN, VK_NEXT, 0), 1);
    EXPECT_EQ(SendMessage(reader.Hwnd(), WM_CHAR, 'x', 0), 1);
}

TEST(ChapterJump, EveryChapterPutsItsStartCellAtTheTopEdgeAndMovesTheScrollBox) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    const unsigned starts[10] = {0, 29222, 69129, 94573, 113738, 175654, 198987, 208107, 234348, 270865};
    TextLayer& text = reader.GetTextLayer();
    for (unsigned chapter = 0; chapter < 10; ++chapter) {
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_CHAPTER_FIRST + chapter, 0), 0);
        const int top = text.Cell(starts[chapter]).Top();
        const int expected = top < reader.MaxScroll() ? top : reader.MaxScroll();
        EXPECT_EQ(reader.ScrollOffset(), expected) << "chapter " << chapter + 1;
        EXPECT_EQ(SavedScrollOffset(), expected);
        EXPECT_EQ(GetScrollPos(reader.Hwnd(), SB_VERT), expected / reader.ScrollRatio()) << "chapter " << chapter + 1;
    }
    // Chapter 1 is two line heights below the top of the document; the jump
    // back up from the last chapter takes the scroll box along too.
    SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_CHAPTER_FIRST, 0), 0);
    EXPECT_EQ(reader.ScrollOffset(), 2 * reader.LineHeightPixels());
    EXPECT_EQ(GetScrollPos(reader.Hwnd(), SB_VERT), 2 * reader.LineHeightPixels() / reader.ScrollRatio());
    // Identifiers past the tenth chapter name none.
    SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(7010, 0), 0);
    SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(7999, 0), 0);
    EXPECT_EQ(reader.ScrollOffset(), 2 * reader.LineHeightPixels());
}

// No step, however large, takes the offset out of the page or wraps it
// around 32 bits: it lands on the nearest end of the page instead.
TEST(ScrollBounds, NoStepLeavesThePageOrWrapsAround) {
    struct StepCase {
        const char* name;
        bool fromBottom;  // start at the last row instead of the top
        bool down;
        int pixels;
        bool endsAtTop;
    };
    const StepCase cases[] = {
        {"down by the largest step from the last row", true, true, INT_MAX, false},
        {"down by the most negative step from the last row", true, true, INT_MIN, true},
        {"down by a negative step from the top", false, true, -40, true},
        {"up by the most negative step from the top", false, false, INT_MIN, false},
        {"up by a negative step from the last row", true, false, -300, false},
        {"up by the largest step from the last row", true, false, INT_MAX, true},
    };
    ReaderWindow& reader = ReaderAtTopOfBook();
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        reader.ScrollUp(reader.ScrollOffset(), 1);
        if (c.fromBottom) reader.ScrollDown(reader.MaxScroll(), 1);
        if (c.down) {
            reader.ScrollDown(c.pixels, 1);
        } else {
            reader.ScrollUp(c.pixels, 1);
        }
        const int expected = c.endsAtTop ? 0 : reader.MaxScroll();
        EXPECT_EQ(reader.ScrollOffset(), expected);
        EXPECT_EQ(SavedScrollOffset(), expected);
        EXPECT_EQ(GetScrollPos(reader.Hwnd(), SB_VERT), expected / reader.ScrollRatio());
    }
}

// A drag across the bar of a very tall page multiplies the thumb's travel by
// a ratio of millions of pixels: the step must not wrap around 32 bits.
TEST(ScrollThumb, ADragAcrossTheBarOfAVeryTallPageEndsAtThePagesEnds) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& text = reader.GetTextLayer();
    const int lineHeight = reader.LineHeightPixels();
    ASSERT_TRUE(text.SetCellCount(2));
    text.SetCell(0, CharCell(TEXT('a'), 100, 0, 10, lineHeight, 1));
    text.SetCell(1, CharCell(TEXT('b'), 100, 2000000000, 10, lineHeight, 1));
    text.UpdateMaxScroll();
    reader.UpdateScrollRange();
    ASSERT_EQ(reader.MaxScroll(), 2000000000);
    ASSERT_GT(reader.ScrollRatio(), 100000);

    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 32767), 0);
    EXPECT_EQ(reader.ScrollOffset(), reader.MaxScroll());
    // Thumb positions from 32768 up read as negative: a drag far above the top.
    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0x8000), 0);
    EXPECT_EQ(reader.ScrollOffset(), 0);
    EXPECT_EQ(SavedScrollOffset(), 0);
    ReaderAtTopOfBook();
}

namespace {
struct BarState {
    int min, max, page, pos;
};

BarState VerticalBar(HWND window) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(window, SB_VERT, &info));
    return {info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
}
}  // namespace

// The bar's range runs from 0 to the client height, its page is the height
// over the number of heights in the page, and its box stands where the page
// stands: for the maximized window, the restored one and after each change
// of size. A drag then moves the page by the box's travel times the pixels
// per unit, from wherever the box stands.
TEST(ScrollBar, RangePageAndBoxFollowEverySizeOfTheWindow) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    HWND window = reader.Hwnd();
    struct SizeCase {
        const char* what;
        int showCommand;  // 0: made smaller instead
        int clientHeight;
        int ratio;    // the fewest pixels a unit by which the bar's height + 1 units pass the page
        int barPage;  // the height over the number of whole heights in the page
    };
    const SizeCase sizes[] = {
        {"maximized", SW_SHOWMAXIMIZED, 986, 116, 8},
        {"restored", SW_RESTORE, 654, 174, 3},
        {"restored and made smaller", 0, 454, 250, 1},
        {"maximized again", SW_SHOWMAXIMIZED, 986, 116, 8},
    };
    // The top of the started book's last row, at every size of the window.
    const int document = 113648;
    // The restored window's place and size, whatever earlier tests left.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(window, &placement));
    placement.rcNormalPosition = RECT{40, 40, 940, 740};
    placement.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    PumpMessages();
    reader.UpdateScrollRange();  // as start-up sets it for the book laid out
    reader.ScrollDown(reader.MaxScroll() / 10 * 9, 1);
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.what);
        if (c.showCommand != 0) {
            ShowWindow(window, c.showCommand);
        } else {
            ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE));
        }
        PumpMessages();
        EXPECT_EQ(IsZoomed(window) != FALSE, c.showCommand == SW_SHOWMAXIMIZED);
        RECT client = {};
        ASSERT_TRUE(GetClientRect(window, &client));
        const int h = client.bottom;
        ASSERT_EQ(h, c.clientHeight);
        ASSERT_EQ(reader.DocumentHeight(), document);
        const int ratio = reader.ScrollRatio();
        EXPECT_EQ(ratio, c.ratio);
        const int offset = reader.ScrollOffset();
        const BarState bar = VerticalBar(window);
        EXPECT_EQ(bar.min, 0);
        EXPECT_EQ(bar.max, h);
        EXPECT_EQ(bar.page, c.barPage);
        EXPECT_EQ(bar.pos, offset / ratio) << "the box is not where the page stands";

        SendMessage(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bar.pos + 5), 0);
        EXPECT_EQ(reader.ScrollOffset(), offset + 5 * ratio) << "the first drag";
        SendMessage(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bar.pos), 0);
        EXPECT_EQ(reader.ScrollOffset(), offset);
        SendMessage(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bar.pos), 0);
        EXPECT_EQ(VerticalBar(window).pos, bar.pos);
    }
    ReaderAtTopOfBook();
}

// The thumb position is read as the low 16 bits of what the slots are given,
// taken as a signed number: bits above them count for nothing, and from
// 0x8000 up a position lies above the bar's top.
TEST(ScrollThumb, TheThumbPositionsLowSixteenBitsCountAsSigned) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    struct ThumbCase {
        const char* what;
        int position;
        int thumb;  // as the slots must read it
    };
    const ThumbCase cases[] = {
        {"a small position", 40, 40},
        {"a bit above the low 16", 0x10000 + 40, 40},
        {"0xFFFF", 0xFFFF, -1},
        {"0x8000", 0x8000, -32768},
        {"0x18000", 0x18000, -32768},
    };
    for (const ThumbCase& c : cases) {
        SCOPED_TRACE(c.what);
        reader.ScrollUp(reader.ScrollOffset(), 1);
        reader.ScrollDown(20000, 1);
        const int ratio = reader.ScrollRatio();
        const int bar = GetScrollPos(reader.Hwnd(), SB_VERT);
        ASSERT_EQ(bar, 20000 / ratio);
        reader.ThumbTrack(c.position);
        const long long expected = 20000 + static_cast<long long>(ratio) * (c.thumb - bar);
        EXPECT_EQ(reader.ScrollOffset(), expected < 0 ? 0 : static_cast<int>(expected));

        // The release puts the box there; the system keeps it within the bar.
        reader.ThumbPosition(c.position);
        EXPECT_EQ(GetScrollPos(reader.Hwnd(), SB_VERT), c.thumb < 0 ? 0 : c.thumb);
    }
    // Through the message: its high word, unchanged.
    reader.ScrollDown(20000, 1);
    SendMessage(reader.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0x8000), 0);
    EXPECT_EQ(GetScrollPos(reader.Hwnd(), SB_VERT), 0);
}
