// Points, rectangles and colours of the page view.

#include <gtest/gtest.h>

#include "base/Geometry.h"

namespace {

// One probe: a point and whether Contains must report it inside.
struct ContainsCase {
    int x, y;
    bool inside;
};

// Edges are inclusive. Rect(10, 20, 30, 40) has right 10 + 30 = 40 and bottom 20 + 40 = 60. Every
// corner hits, while one pixel past any edge (x 9 or 41, y 19 or 61) misses.
TEST(Rect, ContainsIncludesAllFourEdges) {
    const Rect rect(10, 20, 30, 40);  // right 40, bottom 60
    const ContainsCase cases[] = {
        {10, 20, true},  {40, 20, true},  {10, 60, true},  {40, 60, true}, {25, 40, true},
        {9, 20, false},  {41, 20, false}, {10, 19, false}, {10, 61, false}, {41, 61, false},
    };
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(c.inside, rect.Contains(Point(c.x, c.y)));
    }
}

// With inclusive edges, a 0 by 0 rectangle has right = left = 5 and bottom = top = 7, so it holds
// exactly its origin.
TEST(Rect, EmptyRectContainsOnlyItsOrigin) {
    const Rect rect(5, 7, 0, 0);
    EXPECT_TRUE(rect.Contains(Point(5, 7)));
    EXPECT_FALSE(rect.Contains(Point(6, 7)));
    EXPECT_FALSE(rect.Contains(Point(5, 8)));
    EXPECT_FALSE(rect.Contains(Point(4, 6)));
}

// A negative size puts the far edge before the origin; width -5 gives right 5 against left 10.
// Contains must report nothing between the two corners, not swap the edges.
TEST(Rect, NegativeSizeContainsNoPoint) {
    const Rect rects[] = {Rect(10, 20, -5, 10), Rect(10, 20, 10, -5), Rect(10, 20, -5, -5)};
    // The origin, the "other" corner and points between them.
    const Point points[] = {Point(10, 20), Point(5, 15), Point(5, 20), Point(10, 15), Point(8, 18),
                            Point(12, 22), Point(20, 30), Point(5, 30), Point(20, 15)};
    for (const Rect& rect : rects) {
        for (const Point& p : points) {
            EXPECT_FALSE(rect.Contains(p)) << rect.Width() << "x" << rect.Height() << " at (" << p.x << ", "
                                           << p.y << ")";
        }
    }
}

// GrowUp(5) takes top from 20 to 15 and height from 40 to 45, so the bottom stays at 60.
TEST(Rect, GrowUpMovesTheTopAndKeepsTheBottom) {
    Rect rect(10, 20, 30, 40);
    rect.GrowUp(5);
    EXPECT_EQ(10, rect.Left());
    EXPECT_EQ(15, rect.Top());
    EXPECT_EQ(30, rect.Width());
    EXPECT_EQ(45, rect.Height());
    EXPECT_EQ(60, rect.Bottom());
}

TEST(Rect, GrowWidthMovesOnlyTheRightEdge) {
    Rect rect(10, 20, 30, 40);
    rect.GrowWidth(7);
    EXPECT_EQ(10, rect.Left());
    EXPECT_EQ(47, rect.Right());
}

// SizeTo takes the far corner, not a size. From origin (10, 20), SizeTo(50, 70) gives width 40 and
// height 50, the same as SizeToCorner(Point(50, 70)).
TEST(Rect, SizeToAndSizeToCornerKeepTheOrigin) {
    Rect sized;
    sized.SetOrigin(10, 20);
    sized.SizeTo(50, 70);
    Rect cornered;
    cornered.SetOrigin(10, 20);
    cornered.SizeToCorner(Point(50, 70));
    for (const Rect& rect : {sized, cornered}) {
        EXPECT_EQ(10, rect.Left());
        EXPECT_EQ(20, rect.Top());
        EXPECT_EQ(40, rect.Width());
        EXPECT_EQ(50, rect.Height());
        EXPECT_EQ(50, rect.BottomRight().x);
        EXPECT_EQ(70, rect.BottomRight().y);
    }
}

// Width and height are kept, so the far edges move with the origin: 1 + 30 = 31 and 2 + 40 = 42.
TEST(Rect, SetOriginMovesTheRectangle) {
    Rect rect(10, 20, 30, 40);
    rect.SetOrigin(1, 2);
    EXPECT_EQ(31, rect.Right());
    EXPECT_EQ(42, rect.Bottom());
}

TEST(Rect, CornersAreTheEdges) {
    const Rect rect(10, 20, 30, 40);
    EXPECT_EQ(10, rect.TopLeft().x);
    EXPECT_EQ(20, rect.TopLeft().y);
    EXPECT_EQ(40, rect.TopRight().x);
    EXPECT_EQ(20, rect.TopRight().y);
    EXPECT_EQ(10, rect.BottomLeft().x);
    EXPECT_EQ(60, rect.BottomLeft().y);
}

// `back` starts as all 99s, so any field FromWinRect failed to set would show. Zero and negative
// sizes must survive the round trip too: Rect(3, 4, -2, -1) goes out with right 1 and bottom 3 and
// comes back as -2 by -1.
TEST(Rect, WinRectRoundTrip) {
    const Rect rects[] = {Rect(10, 20, 30, 40), Rect(-5, -6, 0, 0), Rect(3, 4, -2, -1)};
    for (const Rect& rect : rects) {
        RECT win;
        Rect::ToWinRect(rect, win);
        EXPECT_EQ(rect.Left(), win.left);
        EXPECT_EQ(rect.Top(), win.top);
        EXPECT_EQ(rect.Right(), win.right);
        EXPECT_EQ(rect.Bottom(), win.bottom);
        Rect back(99, 99, 99, 99);
        Rect::FromWinRect(win, back);
        EXPECT_EQ(rect.Left(), back.Left());
        EXPECT_EQ(rect.Top(), back.Top());
        EXPECT_EQ(rect.Width(), back.Width());
        EXPECT_EQ(rect.Height(), back.Height());
    }
}

// The offset comes off top and bottom only, in place, and the same RECT is returned: 1000 - 300 =
// 700 and 1022 - 300 = 722.
TEST(Rect, ShiftWinRectUpByTheScrollOffset) {
    RECT rc = {5, 1000, 25, 1022};
    RECT& shifted = ShiftWinRectUp(rc, 300);
    EXPECT_EQ(&rc, &shifted);
    EXPECT_EQ(5, rc.left);
    EXPECT_EQ(700, rc.top);
    EXPECT_EQ(25, rc.right);
    EXPECT_EQ(722, rc.bottom);
}

// A default Point is (0, 0); Assign overwrites both coordinates.
TEST(Point, OffsetAndAssign) {
    Point p;
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    p.Offset(3, -4);
    Point q(100, 100);
    q.Assign(p);
    EXPECT_EQ(3, q.x);
    EXPECT_EQ(-4, q.y);
}

// Red goes in the low byte, green in the next, blue in the third, each cut to its low 8 bits. So
// Colour(1, 2, 3) packs to 0x030201, 257 keeps 0x01, 256 keeps 0, and -1 gives 0xFF.
TEST(Colour, PacksTheLowByteOfEachComponent) {
    struct PackCase {
        Colour colour;
        COLORREF packed;
    };
    const PackCase cases[] = {
        {Colour(), 0x000000},
        {Colour(0, 159, 0), 0x009F00},
        {Colour(1, 2, 3), 0x030201},
        {Colour(256, 0, 0), 0x000000},
        {Colour(257, 0, 0), 0x000001},
        {Colour(0, 0, 257), 0x010000},
        {Colour(-1, 0, 0), 0x0000FF},
        {Colour(255, 255, 255), 0xFFFFFF},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour.red << "," << c.colour.green << "," << c.colour.blue);
        EXPECT_EQ(c.packed, c.colour.ToColorRef());
    }
}

}  // namespace
