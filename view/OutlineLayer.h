#pragma once

#include "base/BoundedArray.h"
#include "base/GdiGuards.h"
#include "base/Geometry.h"
#include "view/Layer.h"
#include "view/PointList.h"

class SegmentRegion;

// One dotted straight line in document coordinates, drawn shifted up by its
// owner's scroll offset, so it moves with the page without any work when the
// page scrolls. Each line has its own pen for its whole life.
class DottedLine {
public:
    DottedLine();
    DottedLine(const DottedLine&) = delete;
    DottedLine& operator=(const DottedLine&) = delete;

    void Set(int ax, int ay, int bx, int by);
    void Hide() { visible = false; }
    void SetOwner(PageHost* window) { owner = window; }
    void Draw(HDC dc) const;

    bool Visible() const { return visible; }
    const Point& A() const { return a; }
    const Point& B() const { return b; }

private:
    Point a;
    Point b;
    // Inert: part of the line's record; the pen alone gives its colour.
    Colour colour;
    UniquePen pen;
    bool visible = false;
    PageHost* owner = nullptr;
};

class DottedLineArray : public BoundedArray<DottedLine> {};

// The window base keeps one of these with its line set; it is never drawn,
// and nothing reads the fields it adds to the line's record.
class LineSegment : public DottedLine {
private:
    int step = 5;
    int reserved = 0;
    unsigned char flag = 0;
};

// A layer that holds dotted lines and draws the shown ones, in index order.
class DottedLineLayer : public Layer {
public:
    explicit DottedLineLayer(PageHost* owner) : Layer(owner), window(owner) {}
    ~DottedLineLayer() override = default;
    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC dc) override;

    // n new hidden lines; false (and no lines) when memory is short.
    [[nodiscard]] bool SetLineCount(unsigned n);
    // Line i runs from point i to point i + 1, the last back to point 0;
    // lines past the polygon's keep what they had.
    void SetFromPolygon(const PointList& points);
    void HideAllLines();

    unsigned LineCount() const { return lines.count; }
    const DottedLine& Line(unsigned i) const { return lines.At(i); }

private:
    DottedLineArray lines;
    PageHost* window;
};

// Layer 3: the dotted outline around the clicked phrase, a few pixels
// outside the rectangles of its hit region. Its polygon also gives the
// balloon its anchors.
class OutlineLayer : public DottedLineLayer {
public:
    explicit OutlineLayer(PageHost* owner) : DottedLineLayer(owner) {}
    ~OutlineLayer() override = default;

    // By the region's rectangle count; a region of none or of more than
    // three changes nothing.
    void OutlineRegion(const SegmentRegion& region);
    void OutlineOneRect(const SegmentRegion& region);
    void OutlineTwoRects(const SegmentRegion& region);
    void OutlineThreeRects(const SegmentRegion& region);
    // The polygon built last: 4 points for one row, 8 for more.
    const PointList& Points() const { return points; }

private:
    // Sizes the polygon and, when that worked, fills and draws it.
    void TakePolygon(unsigned n, const Point* corners);

    PointList points;
};
