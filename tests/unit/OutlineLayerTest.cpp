// The dotted outline around a clicked phrase: its polygon from the phrase's
// hit region, the lines it sets and keeps, and how they are drawn.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/unit/CanvasHost.h"
#include "tests/unit/FailingAllocations.h"
#include "view/OutlineLayer.h"
#include "view/SegmentRegion.h"

namespace {
// Colour the outline pen draws, checked pixel by pixel.
const COLORREF kOutline = RGB(0, 176, 176);
// Background the canvas shows after Clear and wherever nothing was drawn.
const COLORREF kWhite = RGB(255, 255, 255);

// An empty list clears the region instead of resizing it; otherwise each rectangle is copied in
// order.
void MakeRegion(SegmentRegion& region, const std::vector<Rect>& rects) {
    if (rects.empty()) {
        region.Clear();
        return;
    }
    ASSERT_TRUE(region.Resize(static_cast<unsigned>(rects.size())));
    for (unsigned i = 0; i < rects.size(); ++i) region.At(i) = rects[i];
}

using XY = std::pair<int, int>;

XY Xy(const Point& p) { return {p.x, p.y}; }

// Copies the layer's current points so that a whole polygon can be compared at once.
std::vector<XY> PointsOf(const OutlineLayer& layer) {
    std::vector<XY> points;
    for (unsigned i = 0; i < layer.Points().count; ++i) points.push_back(Xy(layer.Points().At(i)));
    return points;
}

// The lines that stand for a closed polygon: line i from point i to the next,
// the last one back to the first, all shown.
void ExpectLinesClose(const OutlineLayer& layer, const std::vector<XY>& polygon) {
    // Only the first polygon.size() lines are checked; any lines past them are left to the tests
    // that care.
    for (unsigned i = 0; i < polygon.size(); ++i) {
        const DottedLine& line = layer.Line(i);
        EXPECT_TRUE(line.Visible()) << "line " << i;
        EXPECT_EQ(Xy(line.A()), polygon[i]) << "line " << i;
        EXPECT_EQ(Xy(line.B()), polygon[(i + 1) % polygon.size()]) << "line " << i;
    }
}

class Outline : public ::testing::Test {
protected:
    // Eight lines fit the largest polygons the cases produce, which have eight points.
    void SetUp() override { ASSERT_TRUE(layer.SetLineCount(8)); }

    // Members initialise in order: the reader, then the canvas on it, then the layer on that
    // canvas.
    ReaderWindow& reader = ReaderAtTopOfBook();
    CanvasHost canvas{reader};
    OutlineLayer layer{&canvas};
    SegmentRegion region;
};
}  // namespace

// Worked: the one-row rectangle spanning 100 to 150 across and 200 to 222 down becomes the points
// 97 and 151 across, 199 and 222 down. Rows sharing no column are still joined into a single
// eight-point polygon, not two shapes.
TEST_F(Outline, FollowsTheRectanglesOfItsRegionAFewPixelsOutside) {
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        std::vector<XY> polygon;
    };
    const Case cases[] = {
        {"one row", {Rect(100, 200, 50, 22)}, {{97, 199}, {151, 199}, {151, 222}, {97, 222}}},
        {"two rows sharing no column",
         {Rect(600, 100, 200, 22), Rect(80, 133, 150, 22)},
         {{597, 99}, {802, 99}, {802, 130}, {232, 130}, {232, 155}, {77, 155}, {77, 125}, {597, 125}}},
        {"a middle block",
         {Rect(600, 100, 200, 33), Rect(80, 133, 720, 55), Rect(80, 188, 150, 33)},
         {{597, 99}, {802, 99}, {802, 188}, {232, 188}, {232, 221}, {77, 221}, {77, 132}, {597, 132}}},
        {"a bridge",
         {Rect(100, 100, 700, 22), Rect(100, 122, 400, 11), Rect(80, 133, 420, 22)},
         {{97, 99}, {802, 99}, {802, 122}, {502, 122}, {502, 155}, {77, 155}, {77, 132}, {97, 132}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRegion(region, c.rects);
        // OutlineRegion sets both the point list and the lines that close it.
        layer.OutlineRegion(region);
        EXPECT_EQ(PointsOf(layer), c.polygon);
        ExpectLinesClose(layer, c.polygon);
    }
}

TEST_F(Outline, AShorterPolygonKeepsTheLinesPastItUntilTheyAreHidden) {
    MakeRegion(region, {Rect(600, 100, 200, 22), Rect(80, 133, 150, 22)});
    layer.OutlineRegion(region);
    MakeRegion(region, {Rect(100, 200, 50, 22)});
    layer.OutlineRegion(region);
    ExpectLinesClose(layer, {{97, 199}, {151, 199}, {151, 222}, {97, 222}});
    EXPECT_TRUE(layer.Line(4).Visible());
    EXPECT_EQ(Xy(layer.Line(4).A()), XY(232, 155));
    EXPECT_EQ(Xy(layer.Line(7).B()), XY(597, 99));

    // HideAllLines clears only visibility; the endpoints stay as they were.
    layer.HideAllLines();
    for (unsigned i = 0; i < layer.LineCount(); ++i) EXPECT_FALSE(layer.Line(i).Visible()) << "line " << i;
    EXPECT_EQ(Xy(layer.Line(0).A()), XY(97, 199)) << "hiding keeps the points";
}

// Nothing that cannot be outlined touches the outline that stands.
TEST_F(Outline, WhatCannotBeOutlinedLeavesTheOutlineAsItWas) {
    // The four-point outline of the one-row rectangle, which each rejected case must leave in
    // place.
    const std::vector<XY> standing = {{97, 199}, {151, 199}, {151, 222}, {97, 222}};
    MakeRegion(region, {Rect(100, 200, 50, 22)});
    layer.OutlineRegion(region);

    struct Case {
        const char* name;
        std::vector<Rect> rects;
    };
    // An empty region and a region of four rectangles are both refused: the points and lines stay
    // as they were.
    for (const Case& c : {Case{"no rectangles", {}},
                          Case{"four rectangles", {Rect(1, 1, 1, 1), Rect(2, 2, 2, 2), Rect(3, 3, 3, 3), Rect(4, 4, 4, 4)}}}) {
        SCOPED_TRACE(c.name);
        MakeRegion(region, c.rects);
        layer.OutlineRegion(region);
        EXPECT_EQ(PointsOf(layer), standing);
        ExpectLinesClose(layer, standing);
    }

    // An empty polygon has no point to close on: it sets no line at all,
    // not even the array's spare one.
    PointList none;
    layer.SetFromPolygon(none);
    ExpectLinesClose(layer, standing);
    // Index LineCount() is still a valid line, and it stays hidden.
    EXPECT_FALSE(layer.Line(layer.LineCount()).Visible());
}

TEST_F(Outline, APolygonWithoutRoomForItsPointsSetsNoLine) {
    MakeRegion(region, {Rect(100, 200, 50, 22)});
    layer.OutlineRegion(region);
    MakeRegion(region, {Rect(600, 100, 200, 22), Rect(80, 133, 150, 22)});
    {
        FailingAllocations failing(1);
        layer.OutlineRegion(region);
    }
    EXPECT_EQ(layer.Points().count, 0u);
    ExpectLinesClose(layer, {{97, 199}, {151, 199}, {151, 222}, {97, 222}});
    EXPECT_FALSE(layer.Line(4).Visible());
}

// If SetLineCount fails, the count is 0. OutlineRegion still computes four points, but Paint has
// no line to draw, so every pixel around the shape stays white.
TEST_F(Outline, WithoutItsLinesTheLayerDrawsNothing) {
    OutlineLayer bare(&canvas);
    {
        FailingAllocations failing(1);
        EXPECT_FALSE(bare.SetLineCount(8));
    }
    EXPECT_EQ(bare.LineCount(), 0u);
    MakeRegion(region, {Rect(100, 200, 50, 22)});
    bare.OutlineRegion(region);
    EXPECT_EQ(bare.Points().count, 4u);
    bare.Paint(canvas.DeviceContext());
    for (int x = 90; x < 160; ++x)
        for (int y = 190; y < 230; ++y) ASSERT_EQ(canvas.Pixel(x, y), kWhite) << x << "," << y;
}

// Each line is dotted in (0, 176, 176), one pixel wide, drawn where the
// page shows its document position: the offset is read at every paint, and
// scrolling needs no work in the layer.
TEST_F(Outline, IsDrawnDottedWhereThePageShowsIt) {
    // Sixty pixels wide, so the right edge falls at 161 instead of 151.
    MakeRegion(region, {Rect(100, 200, 60, 22)});
    layer.OutlineRegion(region);
    HDC dc = canvas.DeviceContext();
    const HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);
    // The canvas and the layer receive the same offset, and the expected edges move up by it:
    // offset 37 puts the top at 162 and the bottom at 185.
    for (int offset : {0, 37, 150}) {
        SCOPED_TRACE(testing::Message() << "scroll offset " << offset);
        canvas.SetScrollOffset(offset);
        layer.ScrollDown(offset);
        canvas.Clear();
        layer.Paint(dc);
        // The edges in document space are 199, 222, 97 and 161; only the y values are shifted by
        // the offset.
        const int top = 199 - offset, bottom = 222 - offset, left = 97, right = 161;
        int onTop = 0, onBottom = 0, onLeft = 0, onRight = 0;
        for (int x = left; x <= right; ++x) {
            onTop += canvas.Pixel(x, top) == kOutline;
            onBottom += canvas.Pixel(x, bottom) == kOutline;
        }
        for (int y = top; y <= bottom; ++y) {
            onLeft += canvas.Pixel(left, y) == kOutline;
            onRight += canvas.Pixel(right, y) == kOutline;
        }
        // Dotted: about half of each edge is drawn, with gaps between.
        for (int drawn : {onTop, onBottom}) {
            // The top and bottom edges span 64 pixels, so each needs more than 21 and fewer than
            // 44 outline pixels.
            EXPECT_GT(drawn, (right - left) / 3);
            EXPECT_LT(drawn, (right - left) * 2 / 3 + 2);
        }
        // The sides span 23 pixels and need more than 7.
        for (int drawn : {onLeft, onRight}) EXPECT_GT(drawn, (bottom - top) / 3);
        // Nothing but the outline, and nothing one pixel off it.
        for (int y = top - 20; y <= bottom + 20; ++y) {
            for (int x = left - 20; x <= right + 20; ++x) {
                const bool onEdge = ((y == top || y == bottom) && x >= left && x <= right) ||
                                    ((x == left || x == right) && y >= top && y <= bottom);
                const COLORREF pixel = canvas.Pixel(x, y);
                if (!onEdge) {
                    ASSERT_EQ(pixel, kWhite) << x << "," << y;
                } else if (pixel != kWhite) {
                    ASSERT_EQ(pixel, kOutline) << x << "," << y;
                }
            }
        }
    }
    // Paint must select the canvas's original pen back before returning.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore) << "the pen is selected back";
}
