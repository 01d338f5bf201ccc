/*
 * Turns a text range into the one to three rectangles of its page region, and finds the first
 * region that holds a point. BuildRegion stores the region's line, ordinal and units, shifts the
 * range by the line's first cell into cell indices, and asks the text layer how many rows those
 * cells span. BuildRectangles then picks the rectangle count and spans each rectangle over cell
 * boxes. HitTest checks regions in index order through Contains.
 */
#include "view/SegmentRegion.h"

#include "view/TextLayer.h"

bool SegmentRegion::Contains(const Point& point) const {
    for (unsigned i = 0; i < count; ++i) {
        if (At(i).Contains(point)) return true;
    }
    return false;
}

bool SegmentRegionArray::HitTest(const Point& point, unsigned& index) const {
    const unsigned regions = count;
    for (index = 0; index < regions; ++index) {
        if (At(index).Contains(point)) return true;
    }
    return false;
}

void SegmentRegionArray::BuildRegion(TextLayer& text, unsigned lineStart, const TextRange& range, unsigned line,
                                     unsigned ordinal, unsigned k) {
    // Keeps the range's own units; only the rectangles below use cell indices.
    At(k).Set(line, ordinal, static_cast<unsigned>(range.First()), static_cast<unsigned>(range.Last()));
    const unsigned firstCell = static_cast<unsigned>(range.First()) + lineStart;
    const unsigned lastCell = static_cast<unsigned>(range.Last()) + lineStart;
    BuildRectangles(text.CountRows(firstCell, lastCell), k, text, firstCell, lastCell);
}

namespace {
void Span(Rect& rect, const Point& from, const Point& to) {
    rect.SetOrigin(from.x, from.y);
    rect.SizeToCorner(to);
}
}  // namespace

// Each row ends with the gap cell after its last word, so the cell before a
// row's first cell is that gap and the one before it the row's last character.
void SegmentRegionArray::BuildRectangles(unsigned rows, unsigned k, TextLayer& text, unsigned firstCell,
                                         unsigned lastCell) {
    SegmentRegion& region = At(k);
    unsigned n = 1;
    if (rows >= 3) {
        n = 3;
    } else if (rows == 2) {
        // With the first row starting at x 300 and the last row ending at x 120, 300 <= 120 fails
        // and gives 2 rectangles; any shared column needs a bridge, so 3.
        n = text.Cell(firstCell).Left() <= text.Cell(lastCell).Right() ? 3 : 2;
    }
    if (!region.Resize(n)) return;  // a region without rectangles is never hit

    const int firstTop = text.Cell(firstCell).Top();
    unsigned secondRow = firstCell;
    while (!(text.Cell(secondRow).Top() > firstTop) && secondRow < lastCell) ++secondRow;
    // Two back from the second row's first cell skips the gap cell and lands on the first row's
    // last character.
    const unsigned firstRowEnd = n == 1 ? secondRow : secondRow - 2;
    Rect& firstRect = region.At(0);
    Span(firstRect, text.Cell(firstCell).Box().TopLeft(), text.Cell(firstRowEnd).Box().BottomRight());
    if (n == 1) return;

    const int lastBottom = text.Cell(lastCell).Bottom();
    unsigned beforeLastRow = lastCell;
    while (!(text.Cell(beforeLastRow).Bottom() < lastBottom) && beforeLastRow > firstCell) --beforeLastRow;
    Rect& lastRect = region.At(n - 1);
    Span(lastRect, text.Cell(beforeLastRow + 1).Box().TopLeft(), text.Cell(lastCell).Box().BottomRight());
    if (n == 2) return;

    Rect& middle = region.At(1);
    if (rows == 2) {
        // The bridge joins the two pieces across the strip between the rows.
        Span(middle, firstRect.BottomLeft(), lastRect.TopRight());
        return;
    }
    // Runs from the second row's start to the last character of the row before the last.
    Span(middle, text.Cell(secondRow).Box().TopLeft(), text.Cell(beforeLastRow - 1).Box().BottomRight());
    const int gap = lastRect.Top() - middle.Bottom();
    // The first row now reaches down to the middle block's top and out to its right edge, and the
    // last row grows up by the gap to meet the block.
    firstRect.SizeToCorner(middle.TopRight());
    lastRect.GrowUp(gap);
}
