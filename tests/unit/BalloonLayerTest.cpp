// Translation balloons: where the box stands beside its tip, how the text is
// wrapped and drawn, the ring of slots and the shared font.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/TextVariant.h"
#include "tests/unit/CanvasHost.h"
#include "tests/unit/FailingAllocations.h"
#include "view/BalloonLayer.h"

namespace {
// Inside a painted callout the tests expect kFill; kWhite is what a cleared canvas shows where
// nothing was painted.
const COLORREF kFill = RGB(255, 255, 223);
const COLORREF kWhite = RGB(255, 255, 255);

using XY = std::pair<int, int>;

// Both point types become plain pairs, so gtest can compare them and print both sides when they
// differ.
XY Xy(const Point& p) { return {p.x, p.y}; }
XY Xy(const POINT& p) { return {p.x, p.y}; }

// Reads exactly Balloon::kCalloutPoints entries, so `points` must hold at least that many; the tip
// comes first.
std::vector<XY> Callout(const POINT* points) {
    std::vector<XY> xy;
    for (int i = 0; i < Balloon::kCalloutPoints; ++i) xy.push_back(Xy(points[i]));
    return xy;
}

// The text in the variant's display units: plain ASCII here.
std::basic_string<TCHAR> Display(const std::string& ascii) { return std::basic_string<TCHAR>(ascii.begin(), ascii.end()); }

// The width of one line of text in the balloon font, as the system lays it out.
int LineWidth(HDC dc, const std::basic_string<TCHAR>& line) {
    // Measured in Balloon::Font(0) with DT_CALCRECT, which sizes without drawing, and DT_NOPREFIX,
    // so an ampersand counts as one character like any other.
    SelectedObject font(dc, Balloon::Font(0));
    RECT size = {0, 0, 0, 0};
    DrawText(dc, line.c_str(), static_cast<int>(line.size()), &size, DT_CALCRECT | DT_NOPREFIX);
    return size.right - size.left;
}

std::vector<std::basic_string<TCHAR>> Split(const std::basic_string<TCHAR>& text, TCHAR separator) {
    // Starts with one empty part, so each separator adds exactly one more: an empty text gives one
    // empty line, and "a\n\nb" gives "a", "", "b".
    std::vector<std::basic_string<TCHAR>> parts(1);
    for (TCHAR unit : text) {
        if (unit == separator) {
            parts.emplace_back();
        } else {
            parts.back() += unit;
        }
    }
    return parts;
}

// Columns of the canvas, between top and bottom, that hold a dark pixel.
std::pair<int, int> InkColumns(const CanvasHost& canvas, const RECT& area) {
    // Both stay -1 when the area holds no ink, which callers check with ASSERT_GE.
    int left = -1, right = -1;
    for (int x = area.left; x < area.right; ++x) {
        for (int y = area.top; y < area.bottom; ++y) {
            const COLORREF c = canvas.Pixel(x, y);
            // Dark means a channel sum under 400: white sums to 765 and kFill to 733, so only
            // drawn text or border counts.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 400) {
                if (left < 0) left = x;
                right = x;
                // One dark pixel is enough for a column; the scan moves on to the next x.
                break;
            }
        }
    }
    return {left, right};
}

class Balloons : public ::testing::Test {
protected:
    void SetUp() override {
        balloon.SetOwner(&canvas);
        RECT client = {0, 0, 0, 0};
        // GetClientRect puts left and top at 0, so right and bottom are the window's width and
        // height, from which the placement cases take the middle.
        GetClientRect(reader.Hwnd(), &client);
        width = client.right;
        height = client.bottom;
    }

    // Declaration order matters: `reader` is initialised before `canvas`, which is built from it.
    ReaderWindow& reader = ReaderAtTopOfBook();
    CanvasHost canvas{reader};
    Balloon balloon;
    int width = 0;
    int height = 0;
};
}  // namespace

TEST(BalloonCallout, PointsFromTheTipToABoxAroundTheText) {
    struct Case {
        int dx, dy;
        std::vector<XY> callout;
        RECT text;
    };
    // Case one, offset (70, 50) from tip (300, 200), gives a box from x 314 to 426 and y 250 to
    // 296, with the text rectangle 3 pixels inside each edge; the top edge opens between 364 and
    // 376 where the callout runs to the tip.
    const Case cases[] = {
        {70, 50, {{300, 200}, {376, 250}, {426, 250}, {426, 296}, {314, 296}, {314, 250}, {364, 250}}, {317, 253, 423, 293}},
        {-70, -50, {{300, 200}, {236, 150}, {286, 150}, {286, 104}, {174, 104}, {174, 150}, {224, 150}}, {177, 107, 283, 147}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
        POINT points[Balloon::kCalloutPoints] = {};
        RECT text = {0, 0, 0, 0};
        // Only the offset changes between cases, so the two expected shapes are mirror images
        // about the tip: x from +14 to +126 against -126 to -14.
        Balloon::BuildCallout(c.dx, c.dy, 300, 200, 101, 40, points, text);
        EXPECT_EQ(Callout(points), c.callout);
        EXPECT_EQ(text.left, c.text.left);
        EXPECT_EQ(text.top, c.text.top);
        EXPECT_EQ(text.right, c.text.right);
        EXPECT_EQ(text.bottom, c.text.bottom);
    }
}

TEST(BalloonAnchors, ComeFromTheOutlinePolygon) {
    struct Case {
        const char* name;
        std::vector<XY> polygon;
        XY top;
        XY bottom;
    };
    // Expected anchors are edge midpoints rounded down: (97 + 151) / 2 = 124 for one row, and in
    // the third case (97 + 802) / 2 = 449 on top and (77 + 502) / 2 = 289 on the bottom.
    const Case cases[] = {
        {"one row", {{97, 199}, {151, 199}, {151, 222}, {97, 222}}, {124, 199}, {124, 222}},
        {"first row between a quarter and a half, last row short",
         {{597, 99}, {802, 99}, {802, 130}, {232, 130}, {232, 155}, {77, 155}, {77, 125}, {597, 125}},
         {597, 99},
         {517, 130}},
        {"both rows wider than half",
         {{97, 99}, {802, 99}, {802, 122}, {502, 122}, {502, 155}, {77, 155}, {77, 132}, {97, 132}},
         {449, 99},
         {289, 155}},
        {"short rows on both ends",
         {{777, 99}, {802, 99}, {802, 188}, {232, 188}, {232, 221}, {77, 221}, {77, 132}, {777, 132}},
         {427, 132},
         {517, 188}},
        {"neither four nor eight points", {{1, 2}, {3, 4}, {5, 6}}, {-1, -2}, {-3, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointList points;
        ASSERT_TRUE(points.Resize(static_cast<unsigned>(c.polygon.size())));
        for (unsigned i = 0; i < c.polygon.size(); ++i) points.At(i) = Point(c.polygon[i].first, c.polygon[i].second);
        // Sentinels: the last case, with three points, expects both left untouched.
        Point top(-1, -2), bottom(-3, -4);
        BalloonLayer::AnchorPoints(points, top, bottom);
        EXPECT_EQ(Xy(top), c.top);
        EXPECT_EQ(Xy(bottom), c.bottom);
    }
}

// The tip sits on the phrase's top when the phrase lies in the lower half of
// the window, else on its bottom; the box goes to the side of the middle.
TEST_F(Balloons, OpenTowardsTheMiddleOfTheWindow) {
    struct Case {
        const char* name;
        int scroll;
        Point top;
        Point bottom;
        XY tip;
        int dx, dy;
    };
    const int s = 1000;
    const int midY = height / 2, midX = width / 2;
    // Window y is page y minus the scroll, so a top at s + midY + 1 lies one pixel below the
    // middle and the tip goes on the top with dy -50; a top exactly on the middle counts as upper,
    // giving dy 50. An x on the middle keeps dx 70.
    const Case cases[] = {
        {"upper left", s, {100, s + 100}, {100, s + 120}, {100, 120}, 70, 50},
        {"top just below the middle", s, {200, s + midY + 1}, {200, s + midY + 30}, {200, midY + 1}, 70, -50},
        {"top on the middle", s, {200, s + midY}, {200, s + midY + 30}, {200, midY + 30}, 70, 50},
        {"tip just right of the middle", s, {midX + 1, s + 100}, {midX + 1, s + 120}, {midX + 1, 120}, -70, 50},
        {"tip on the middle", s, {midX, s + 100}, {midX, s + 120}, {midX, 120}, 70, 50},
        {"lower right", 0, {midX + 200, midY + 100}, {midX + 200, midY + 120}, {midX + 200, midY + 100}, -70, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.SetScrollOffset(c.scroll);
        // Show lays out a one-letter text at wrap width 400; ChooseOffset is then asked again with
        // the balloon's own measured size.
        balloon.Show(c.top, c.bottom, TEXT("x"), 400, 0);
        Point tip;
        int dx = 0, dy = 0;
        balloon.ChooseOffset(tip, balloon.TextWidth(), balloon.TextHeight(), dx, dy);
        EXPECT_EQ(Xy(tip), c.tip);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
        EXPECT_EQ(Xy(balloon.CalloutPoint(0)), c.tip) << "Show lays the balloon out";
    }
}

// Placed anew at every paint: the balloon moves with the page and changes
// sides when its phrase crosses the middle of the window.
TEST_F(Balloons, FollowThePageAndChangeSidesAtTheMiddle) {
    const Point top(300, 5000), bottom(300, 5022);
    // Scrolled so the top lands 40 pixels below the window middle, at y height / 2 + 40: lower
    // half, so the box sits 50 above the tip.
    canvas.SetScrollOffset(5000 - height / 2 - 40);
    balloon.Show(top, bottom, TEXT("Tekst"), 400, 0);
    const int tipY = height / 2 + 40;
    EXPECT_EQ(Xy(balloon.CalloutPoint(0)), XY(300, tipY));
    EXPECT_EQ(balloon.CalloutPoint(1).y, tipY - 50) << "a phrase in the lower half gets its balloon above";

    // 30 more pixels of scroll move the tip up 30, to 10 below the middle: still lower half and
    // the same side, repositioned by Paint alone.
    canvas.SetScrollOffset(canvas.ScrollOffset() + 30);
    balloon.Paint();
    EXPECT_EQ(Xy(balloon.CalloutPoint(0)), XY(300, tipY - 30));
    EXPECT_EQ(balloon.CalloutPoint(1).y, tipY - 30 - 50);

    canvas.SetScrollOffset(canvas.ScrollOffset() + 20);  // the top now lies above the middle
    // Now the top is 10 above the middle, so the tip moves to the bottom anchor at 5022 minus the
    // scroll, and the box goes 50 below it.
    balloon.Paint();
    EXPECT_EQ(Xy(balloon.CalloutPoint(0)), XY(300, 5022 - canvas.ScrollOffset()));
    EXPECT_EQ(balloon.CalloutPoint(1).y, 5022 - canvas.ScrollOffset() + 50) << "now below the phrase";
}

TEST_F(Balloons, WrapTheirTextAtSpacesToTheWrapWidth) {
    HDC dc = canvas.DeviceContext();
    struct Case {
        const char* name;
        std::string text;
        int wrap;
    };
    // Each case is checked against the system's own measure of every line, so the wrapping must
    // agree with DrawText in the balloon font.
    const Case cases[] = {
        {"fits on one line", "A short text that fits", 400},
        {"a first word wider than the wrap width", "Unbreakablewordthatisfartoowideforit and then short ones", 100},
        {"a long text", "It paid each station, but they answered softly. Every old stair crossed the quiet street "
                        "while the clerk waited by the lamp, and nobody noticed the captain returned again.", 250},
        {"an ampersand is a character", "A&B && C&&D &&&& &&&& &&&& &&&& &&&& &&&& &&&& &&&& &&&& &&&& &&&& &&&& &&&&", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::basic_string<TCHAR> source = Display(c.text);
        balloon.Show(Point(100, 100), Point(100, 120), source.c_str(), c.wrap, 0);
        ASSERT_TRUE(balloon.Shown());
        const std::basic_string<TCHAR> wrapped(balloon.Text());
        // Same length as the source: wrapping only turns spaces into line breaks, and the loop
        // then proves no other unit changed.
        ASSERT_EQ(wrapped.size(), source.size()) << "breaks replace spaces";
        for (size_t i = 0; i < source.size(); ++i) {
            if (wrapped[i] != source[i]) {
                ASSERT_TRUE(source[i] == ' ' && wrapped[i] == '\n') << "unit " << i;
            }
        }
        const std::vector<std::basic_string<TCHAR>> lines = Split(wrapped, '\n');
        int widest = 0;
        bool overflowed = false;
        for (size_t k = 0; k < lines.size(); ++k) {
            const int lineWidth = LineWidth(dc, lines[k]);
            widest = std::max(widest, lineWidth);
            const bool oneWord = lines[k].find(' ') == std::basic_string<TCHAR>::npos;
            if (overflowed) {
                // Once a line is wider than the wrap width, every later space breaks.
                EXPECT_TRUE(oneWord) << "line " << k;
                continue;
            }
            if (!oneWord) {
                EXPECT_LE(lineWidth, c.wrap) << "line " << k;
            }
            // Only a line of one word may exceed the wrap width; lines with a space were checked
            // against it just above.
            overflowed = lineWidth > c.wrap;
            if (k + 1 < lines.size() && !overflowed) {
                // Greedy: the next line's first word would not have fitted.
                const std::basic_string<TCHAR> joined = lines[k] + TEXT(' ') + Split(lines[k + 1], ' ')[0];
                EXPECT_GT(LineWidth(dc, joined), c.wrap) << "line " << k << " could have taken another word";
            }
        }
        EXPECT_GT(lines.size(), c.wrap < 400 ? 1u : 0u);
        // TextWidth must be the widest wrapped line and TextHeight one line height per line,
        // taking the height of "M" in the balloon font as the line height.
        EXPECT_EQ(balloon.TextWidth(), widest);
        SIZE oneLine = {};
        SelectedObject font(dc, Balloon::Font(0));
        ASSERT_TRUE(GetTextExtentPoint32(dc, TEXT("M"), 1, &oneLine));
        EXPECT_EQ(balloon.TextHeight(), oneLine.cy * static_cast<int>(lines.size()));
    }
}

// After a line wider than the wrap width, every later space breaks.
TEST_F(Balloons, AFirstWordWiderThanTheWrapWidthStaysWhole) {
    // The 31-letter word stays whole on its own line rather than being split, and the one-letter
    // words after it are not joined.
    balloon.Show(Point(100, 100), Point(100, 120), TEXT("Unbreakablewordthatisfartoowide a b c"), 60, 0);
    EXPECT_EQ(std::basic_string<TCHAR>(balloon.Text()), Display("Unbreakablewordthatisfartoowide\na\nb\nc"));
}

// Ampersands are drawn as they are, not as the marks of underlined letters.
TEST_F(Balloons, DrawAmpersandsAsTheyAre) {
    HDC dc = canvas.DeviceContext();
    // Twelve ampersands: with prefix handling each && would show as one &, halving the drawn
    // width.
    const std::basic_string<TCHAR> ampersands = Display("&&&&&&&&&&&&");
    balloon.Show(Point(100, 100), Point(100, 120), ampersands.c_str(), 400, 0);
    SIZE extent = {};
    {
        SelectedObject font(dc, Balloon::Font(0));
        // GetTextExtentPoint32 takes no prefixes, so extent.cx is the width of all twelve, and
        // TextWidth must match it.
        ASSERT_TRUE(GetTextExtentPoint32(dc, ampersands.c_str(), static_cast<int>(ampersands.size()), &extent));
    }
    EXPECT_EQ(balloon.TextWidth(), extent.cx);
    balloon.Paint();
    const RECT area = balloon.TextArea();
    const auto ink = InkColumns(canvas, area);
    ASSERT_GE(ink.first, 0);
    // Ink spanning over 8 / 10 of extent.cx, in integer arithmetic, rules out six drawn
    // ampersands, which would cover about half.
    EXPECT_GT(ink.second - ink.first, extent.cx * 8 / 10) << "all twelve are drawn";
}

TEST_F(Balloons, PaintTheirCalloutAndTextAndRestoreTheContext) {
    HDC dc = canvas.DeviceContext();
    const COLORREF green = RGB(0, 159, 0);
    // Green text and the recorded brush, font and background let the checks below see that Paint
    // draws in the context's colour and leaves these as it found them.
    SetTextColor(dc, green);
    const HGDIOBJ brushBefore = GetCurrentObject(dc, OBJ_BRUSH);
    const HGDIOBJ fontBefore = GetCurrentObject(dc, OBJ_FONT);
    const COLORREF backgroundBefore = GetBkColor(dc);

    balloon.Show(Point(400, 300), Point(400, 322), TEXT("Wwwww wwwww"), 400, 0);
    balloon.Paint();
    const RECT text = balloon.TextArea();
    const POINT corner = balloon.CalloutPoint(3);  // the box's far corner on the right
    // The text area's corner and 2 pixels in from the box corner are fill; 2 pixels out is
    // untouched white.
    EXPECT_EQ(canvas.Pixel(text.left, text.top), kFill);
    EXPECT_EQ(canvas.Pixel(corner.x - 2, corner.y - 2), kFill);
    EXPECT_EQ(canvas.Pixel(corner.x + 2, corner.y + 2), kWhite) << "nothing outside the callout";
    EXPECT_EQ(canvas.Pixel(corner.x, corner.y - 3), RGB(0, 0, 0)) << "the border in the context's pen";
    int greenInk = 0;
    // Only pixels exactly green count; more than 20 shows the text was drawn in the context
    // colour.
    for (int x = text.left; x < text.right; ++x)
        for (int y = text.top; y < text.bottom; ++y) greenInk += canvas.Pixel(x, y) == green;
    EXPECT_GT(greenInk, 20) << "the text in the context's text colour";

    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brushBefore);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), fontBefore);
    EXPECT_EQ(GetBkColor(dc), backgroundBefore);

    // `text` still holds the area from before Hide, so the pixel checked is where the text was
    // painted.
    balloon.Hide();
    canvas.Clear();
    balloon.Paint();
    EXPECT_EQ(canvas.Pixel(text.left, text.top), kWhite) << "a hidden balloon paints nothing";
    EXPECT_EQ(balloon.Text(), nullptr);
}

// Hebrew and Arabic, told by the text's second unit, are right-aligned; the
// ANSI variant always aligns left.
TEST_F(Balloons, AlignRightToLeftTextOnTheRight) {
    struct Case {
        const char* name;
        wchar_t second;
        bool right;
    };
    // Each pair sits on either side of an end of the right-to-left range: U+05B1 and U+06FC count,
    // U+05B0 and U+06FD do not.
    const Case cases[] = {
        {"U+05B1", 0x05B1, true}, {"U+06FC", 0x06FC, true}, {"U+05B0", 0x05B0, false}, {"U+06FD", 0x06FD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last line is one short word under a long one.
        std::basic_string<TCHAR> text = Display("m");
        text += static_cast<TCHAR>(c.second);
        text += Display(" mmmmmmmmmmmmmmmmmmmm m");
        canvas.Clear();
        // Wrap width 100 gives three lines: "m" with the tested unit, the long word, then "m"; so
        // the bottom third of the text area is the last line.
        balloon.Show(Point(100, 100), Point(100, 120), text.c_str(), 100, 0);
        balloon.Paint();
        RECT lastLine = balloon.TextArea();
        lastLine.top = lastLine.bottom - balloon.TextHeight() / 3;
        const auto ink = InkColumns(canvas, lastLine);
        ASSERT_GE(ink.first, 0);
        const bool right = kUtf16Variant && c.right;
        // Right-aligned ink must reach within 10 pixels of the area's right edge; left-aligned ink
        // must start within 10 of its left.
        if (right) {
            EXPECT_GT(ink.second, lastLine.right - 10);
        } else {
            EXPECT_LT(ink.first, lastLine.left + 10);
        }
    }
}

// No unit before the text's start or past its end is read: an empty text
// and a one-unit text show as empty and one-unit balloons, aligned left.
TEST_F(Balloons, ShowEmptyAndOneUnitTexts) {
    for (const TCHAR* text : {TEXT(""), TEXT("W")}) {
        SCOPED_TRACE(lstrlen(text));
        canvas.Clear();
        balloon.Show(Point(100, 100), Point(100, 120), text, 400, 0);
        ASSERT_TRUE(balloon.Shown());
        // TextLength, Text and the painted box must match the input even when it is empty.
        EXPECT_EQ(balloon.TextLength(), static_cast<unsigned>(lstrlen(text)));
        EXPECT_EQ(std::basic_string<TCHAR>(balloon.Text()), std::basic_string<TCHAR>(text));
        balloon.Paint();
        // One pixel inside the box corner is fill: an empty text still gets a drawn box.
        EXPECT_EQ(canvas.Pixel(balloon.CalloutPoint(3).x - 1, balloon.CalloutPoint(3).y - 1), kFill);
    }
    // After the loop the balloon holds "W", so its width is that one letter's.
    EXPECT_EQ(balloon.TextWidth(), LineWidth(canvas.DeviceContext(), TEXT("W")));
}

TEST_F(Balloons, KeepACopyOfTheirOwn) {
    // A writable array, changed after Show, shows whether the balloon kept a copy or still reads
    // the caller's text.
    TCHAR source[] = TEXT("first text");
    balloon.Show(Point(100, 100), Point(100, 120), source, 400, 0);
    source[0] = TEXT('X');
    EXPECT_EQ(std::basic_string<TCHAR>(balloon.Text()), Display("first text"));
    // A second Show replaces text, wrap width and anchors together.
    balloon.Show(Point(200, 200), Point(200, 220), TEXT("second"), 300, 0);
    EXPECT_EQ(std::basic_string<TCHAR>(balloon.Text()), Display("second"));
    EXPECT_EQ(balloon.WrapWidth(), 300);
    EXPECT_EQ(Xy(balloon.TopAnchor()), XY(200, 200));
    balloon.Hide();
    EXPECT_FALSE(balloon.Shown());
    EXPECT_EQ(balloon.Text(), nullptr);
}

TEST_F(Balloons, StayHiddenWhenTheirCopyCannotBeMade) {
    balloon.Show(Point(100, 100), Point(100, 120), TEXT("shown"), 400, 0);
    {
        // Only the second Show runs under FailingAllocations; the balloon already showing "shown"
        // must end hidden with no text rather than keep the old one.
        FailingAllocations failing(1);
        balloon.Show(Point(100, 100), Point(100, 120), TEXT("no room"), 400, 0);
    }
    EXPECT_FALSE(balloon.Shown());
    EXPECT_EQ(balloon.Text(), nullptr);
    balloon.Paint();
    EXPECT_EQ(canvas.Pixel(balloon.TextArea().left, balloon.TextArea().top), kWhite);
}

// The ring: every balloon shown takes the next of twenty slots, the 21st
// slot 0 again, replacing what it held.
TEST_F(Balloons, TakeTheTwentySlotsOfTheRingInTurn) {
    BalloonLayer layer(&canvas);
    // 21 shows go once round the ring and one more: show i takes slot i % kSlots and moves
    // RingIndex to the next, so show 20 lands back in slot 0.
    for (unsigned i = 0; i < 21; ++i) {
        const std::basic_string<TCHAR> text = Display("balloon " + std::to_string(i));
        const int slot = layer.ShowBalloon(Point(100, 100), Point(100, 120), text.c_str(), 400, 0);
        EXPECT_EQ(slot, static_cast<int>(i % BalloonLayer::kSlots));
        EXPECT_EQ(layer.RingIndex(), (i + 1) % BalloonLayer::kSlots);
    }
    EXPECT_EQ(std::basic_string<TCHAR>(layer.Slot(0).Text()), Display("balloon 20"));
    EXPECT_EQ(std::basic_string<TCHAR>(layer.Slot(19).Text()), Display("balloon 19"));
    layer.HideBalloon(0);
    EXPECT_FALSE(layer.Slot(0).Shown());
    EXPECT_TRUE(layer.Slot(1).Shown());

    // Without room for the ring every slot is the one spare balloon.
    FailingAllocations failing(1);
    BalloonLayer spare(&canvas);
    EXPECT_EQ(&spare.Slot(3), &spare.Slot(0));
    EXPECT_EQ(spare.ShowBalloon(Point(100, 100), Point(100, 120), TEXT("spare"), 400, 0), 0);
    // The returned index still advances, 0 then 1, although both shows land in the one spare
    // balloon, whose text the second replaces.
    EXPECT_EQ(spare.ShowBalloon(Point(100, 100), Point(100, 120), TEXT("still spare"), 400, 0), 1);
    EXPECT_EQ(std::basic_string<TCHAR>(spare.Slot(0).Text()), Display("still spare"));
    canvas.Clear();
    spare.Paint(canvas.DeviceContext());
    EXPECT_EQ(canvas.Pixel(spare.Slot(0).TextArea().left, spare.Slot(0).TextArea().top), kFill);
}

// Created once by the first balloon, then shared: 18 pixels, light, "Tahoma";
// the ANSI variant keeps a Cyrillic one beside it for Cyrillic texts.
TEST(BalloonFont, IsCreatedOnceAndShared) {
    Balloon first;
    // The first request creates the handle; asking again after another Balloon is built returns
    // the same one.
    const HFONT font = Balloon::Font(ANSI_CHARSET);
    ASSERT_NE(font, nullptr);
    Balloon second;
    EXPECT_EQ(Balloon::Font(ANSI_CHARSET), font);
    LOGFONT described = {};
    // GetObject returns the bytes written, so a full LOGFONT is checked before its fields are
    // read.
    ASSERT_EQ(GetObject(font, sizeof(described), &described), static_cast<int>(sizeof(described)));
    EXPECT_EQ(described.lfHeight, 18);
    EXPECT_EQ(described.lfWeight, FW_LIGHT);
    EXPECT_EQ(described.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(std::basic_string<TCHAR>(described.lfFaceName), Display("Tahoma"));
    const HFONT cyrillic = Balloon::Font(RUSSIAN_CHARSET);
    // The UTF-16 variant answers the Cyrillic request with the same handle; the ANSI one gets a
    // second font of the same height.
    if (kUtf16Variant) {
        EXPECT_EQ(cyrillic, font);
    } else {
        ASSERT_NE(cyrillic, font);
        ASSERT_EQ(GetObject(cyrillic, sizeof(described), &described), static_cast<int>(sizeof(described)));
        EXPECT_EQ(described.lfCharSet, RUSSIAN_CHARSET);
        EXPECT_EQ(described.lfHeight, 18);
    }
}
