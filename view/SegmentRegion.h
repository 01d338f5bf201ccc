#pragma once

#include "base/BoundedArray.h"
#include "document/TextLine.h"
#include "base/Geometry.h"

class TextLayer;

// The page area of one spoken segment or translated phrase: one to three
// rectangles in document coordinates that follow its text row by row.
// For three rectangles 0 is the first row, 1 the bridge or middle block and
// 2 the last row; for two, 0 the first row and 1 the last.
class SegmentRegion : public BoundedArray<Rect> {
public:
    void Set(unsigned lineIndex, unsigned ordinalInLine, unsigned firstUnit, unsigned lastUnit) {
        line = lineIndex;
        ordinal = ordinalInLine;
        first = firstUnit;
        last = lastUnit;
    }
    unsigned Line() const { return line; }
    unsigned Ordinal() const { return ordinal; }
    // Inclusive on every edge; a region without rectangles contains nothing.
    bool Contains(const Point& point) const;

private:
    unsigned line = 0;
    unsigned ordinal = 0;
    unsigned first = 0;
    unsigned last = 0;
};

class SegmentRegionArray : public BoundedArray<SegmentRegion> {
public:
    // The lowest region that contains the point; a miss leaves index at the count.
    [[nodiscard]] bool HitTest(const Point& point, unsigned& index) const;
    // Region k from the cells of `range` of line `line`, whose first cell is
    // `lineStart` in the text layer.
    void BuildRegion(TextLayer& text, unsigned lineStart, const TextRange& range, unsigned line, unsigned ordinal,
                     unsigned k);
    void BuildRectangles(unsigned rows, unsigned k, TextLayer& text, unsigned firstCell, unsigned lastCell);
};
