#include "view/OutlineLayer.h"

#include "view/PageHost.h"
#include "view/SegmentRegion.h"

DottedLine::DottedLine() : pen(CreatePen(PS_DOT, 1, RGB(0, 176, 176))) {}

void DottedLine::Set(int ax, int ay, int bx, int by) {
    a = Point(ax, ay);
    b = Point(bx, by);
    visible = true;
}

void DottedLine::Draw(HDC dc) const {
    if (!visible) return;
    const int offset = owner ? owner->ScrollOffset() : 0;
    SelectedObject selected(dc, pen.Get());
    (void)MoveToEx(dc, a.x, a.y - offset, nullptr);
    (void)LineTo(dc, b.x, b.y - offset);
}

bool DottedLineLayer::SetLineCount(unsigned n) {
    const bool sized = lines.Resize(n);
    for (unsigned i = 0; i < lines.count; ++i) lines.At(i).SetOwner(window);
    return sized;
}

// An empty polygon sets nothing: there is no point to close the outline on.
void DottedLineLayer::SetFromPolygon(const PointList& points) {
    const unsigned c = points.count;
    if (c == 0) return;
    for (unsigned i = 0; i + 1 < c; ++i) {
        const Point& from = points.At(i);
        const Point& to = points.At(i + 1);
        lines.At(i).Set(from.x, from.y, to.x, to.y);
    }
    const Point& last = points.At(c - 1);
    const Point& first = points.At(0);
    lines.At(c - 1).Set(last.x, last.y, first.x, first.y);
}

void DottedLineLayer::HideAllLines() {
    const unsigned n = lines.count;
    for (unsigned i = 0; i < n; ++i) lines.At(i).Hide();
}

void DottedLineLayer::Paint(HDC dc) {
    const unsigned n = lines.count;
    for (unsigned i = 0; i < n; ++i) lines.At(i).Draw(dc);
}

void OutlineLayer::OutlineRegion(const SegmentRegion& region) {
    switch (region.count) {
    case 1:
        OutlineOneRect(region);
        break;
    case 2:
        OutlineTwoRects(region);
        break;
    case 3:
        OutlineThreeRects(region);
        break;
    default:
        break;
    }
}

void OutlineLayer::TakePolygon(unsigned n, const Point* corners) {
    // Without room for the polygon the outline keeps no points and sets no line.
    if (!points.Resize(n)) return;
    for (unsigned i = 0; i < n; ++i) points.At(i) = corners[i];
    SetFromPolygon(points);
}

// Three pixels of margin on the left, one on the right, one above, none below.
void OutlineLayer::OutlineOneRect(const SegmentRegion& region) {
    const Rect& r0 = region.At(0);
    const Point corners[4] = {
        Point(r0.Left() - 3, r0.Top() - 1),
        Point(r0.Right() + 1, r0.Top() - 1),
        Point(r0.Right() + 1, r0.Bottom()),
        Point(r0.Left() - 3, r0.Bottom()),
    };
    TakePolygon(4, corners);
}

// The phrase's text on its first row lies right of that on its last row, with no
// column shared: a band across the middle third of the strip between the
// rows joins the two.
void OutlineLayer::OutlineTwoRects(const SegmentRegion& region) {
    const Rect& r0 = region.At(0);
    const Rect& r1 = region.At(1);
    const int m = (r1.Top() - r0.Bottom()) / 3;
    const Point corners[8] = {
        Point(r0.Left() - 3, r0.Top() - 1),
        Point(r0.Right() + 2, r0.Top() - 1),
        Point(r0.Right() + 2, r1.Top() - m),
        Point(r1.Right() + 2, r1.Top() - m),
        Point(r1.Right() + 2, r1.Bottom()),
        Point(r1.Left() - 3, r1.Bottom()),
        Point(r1.Left() - 3, r0.Bottom() + m),
        Point(r0.Left() - 3, r0.Bottom() + m),
    };
    TakePolygon(8, corners);
}

// r1 is the bridge of a two-row phrase or the middle block of a longer one;
// the steps on the right and on the left fall where the edges change.
void OutlineLayer::OutlineThreeRects(const SegmentRegion& region) {
    const Rect& r0 = region.At(0);
    const Rect& r1 = region.At(1);
    const Rect& r2 = region.At(2);
    const bool sameRight = r0.Right() == r1.Right();
    const bool sameLeft = r1.Left() == r2.Left();
    const Point rightStepTop = sameRight ? r1.BottomRight() : r0.BottomRight();
    const Point rightStepBottom = sameRight ? r2.TopRight() : r1.TopRight();
    const Point leftStepBottom = sameLeft ? r1.TopLeft() : r2.TopLeft();
    const Point leftStepTop = sameLeft ? r0.BottomLeft() : r1.BottomLeft();
    const Point corners[8] = {
        Point(r0.Left() - 3, r0.Top() - 1),
        Point(r0.Right() + 2, r0.Top() - 1),
        Point(rightStepTop.x + 2, rightStepTop.y),
        Point(rightStepBottom.x + 2, rightStepBottom.y),
        Point(r2.Right() + 2, r2.Bottom()),
        Point(r2.Left() - 3, r2.Bottom()),
        Point(leftStepBottom.x - 3, leftStepBottom.y - 1),
        Point(leftStepTop.x - 3, leftStepTop.y - 1),
    };
    TakePolygon(8, corners);
}
