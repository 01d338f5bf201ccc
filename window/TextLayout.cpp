// The whole book is laid out once, at start-up: one cell per code unit, rows
// fully justified between the margin and the row limit, each line's first row
// indented, each line's last row left-aligned. The cell of character c of
// line i is always the line's start cell plus c.
#include "window/TextLayout.h"

#include "base/TextVariant.h"
#include "document/BookDocument.h"
#include "window/ReaderWindow.h"

namespace {
const unsigned kFirstRowIndentGaps = 8;
}  // namespace

void TextLayout::CreateFonts() {
    window.CreateTextFont(kTextFont, 22);
    window.CreateTextFont(kSmallFont, 18);
}

// From the whole desktop, not the client area: a resize never lays out again.
void TextLayout::ComputeMetrics() {
    window.DesktopSize(desktopWidth, desktopHeight);
    leftMargin = desktopWidth / 16;
    rowLimit = desktopWidth - 2 * (desktopWidth / 16);
    wordGap = window.CharWidth(TEXT(' '), kTextFont) + 1;
    lineHeight = window.LineHeight(kTextFont);
}

void TextLayout::LayoutText(LineTable& lines, LineStartArray& lineStarts) {
    ComputeMetrics();
    int y = 2 * lineHeight;
    unsigned cell = 0;
    // Without room for the line starts every line maps to cell 0: the page
    // still shows, only the clicks find nothing where they should.
    (void)lineStarts.Resize(lines.count);
    // Without room for the pictures their places stay empty; the room they
    // take in the text is kept all the same.
    (void)window.GetPictureLayer().SetPictureCount(window.PictureCount());
    for (unsigned i = 0; i < lines.count; ++i) {
        lineStarts.At(i) = cell;
        LayoutLine(y, cell, lines.At(i));
        window.PlacePicturesAfterLine(i, y);
    }
    SetVisibleRangeFrom(0);
}

// A line takes exactly its own cells (TextLine::CellCount), whatever its
// words say. A blank line's one row places the gap cell of its empty word,
// which is the line's own cell. Only the empty line that no line end closes,
// always the book's last, has no cell: its gap cell, one past the page's
// cells, is not stored (TextLayer::SetCell). A line whose word spans
// could not be stored gets empty cells for the units its rows did not place.
void TextLayout::LayoutLine(int& y, unsigned& cell, TextLine& line) {
    const unsigned lineEnd = cell + line.CellCount();
    unsigned word = 0;
    bool done = false;
    int rowTop = y;
    while (!done) {
        rowTop = y;
        done = LayoutRow(y, line, cell, word);
        y += lineHeight + lineHeight / 2;
    }
    for (; cell < lineEnd; ++cell) textLayer.SetCell(cell, CharCell(TEXT(' '), leftMargin, rowTop, 0, lineHeight, 0));
    cell = lineEnd;
}

bool TextLayout::LayoutRow(int y, TextLine& line, unsigned& cell, unsigned& word) {
    int leftover = 0;
    bool lastRow = false;
    const unsigned fitted = FitRow(line, word, leftover, lastRow);
    PlaceRowWords(line, cell, word, fitted, y, leftover, lastRow);
    word += fitted;
    return lastRow;
}

int TextLayout::RowStartX(unsigned firstWord) const {
    return firstWord == 0 ? leftMargin + static_cast<int>(kFirstRowIndentGaps) * wordGap : leftMargin;
}

// A word wider than a whole row still stands alone on its row. A line without
// word spans counts its fallback span as its one word, so its row loop ends.
unsigned TextLayout::FitRow(TextLine& line, unsigned firstWord, int& leftover, bool& lastRow) {
    const unsigned wordCount = line.Words().count;
    int x = RowStartX(firstWord);
    unsigned i = firstWord;
    lastRow = false;
    for (;;) {
        const int width = WordWidth(line, i);
        if (x + width > rowLimit && i > firstWord) {
            x -= wordGap;
            break;
        }
        ++i;
        x += width + wordGap;
        if (i >= wordCount) {
            lastRow = true;
            break;
        }
    }
    leftover = rowLimit - x;
    return i - firstWord;
}

int TextLayout::WordWidth(TextLine& line, unsigned word) {
    const WordSpan& span = line.Words().At(word);
    const LineText& text = line.Text();
    int width = 0;
    for (unsigned k = 0; k < span.Length(); ++k) {
        width += window.CharWidth(VariantUnit(text.At(span.Start() + k)), kTextFont);
    }
    return width;
}

void TextLayout::PlaceRowWords(TextLine& line, unsigned& cell, unsigned firstWord, unsigned words, int y,
                                 int leftover, bool lastRow) {
    int x = RowStartX(firstWord);
    int gap = wordGap;
    int extra = 0;
    if (!lastRow) {
        if (words <= 1) {
            gap = leftover;
        } else if (leftover > 0) {
            const unsigned gaps = words - 1;
            gap = wordGap + static_cast<int>(static_cast<unsigned>(leftover) / gaps);
            extra = static_cast<int>(static_cast<unsigned>(leftover) % gaps);
        }
    }
    for (unsigned k = 0; k < words; ++k) {
        const WordSpan& span = line.Words().At(firstWord + k);
        PlaceWordCells(line.Text(), span, y, x, cell, 1);
        cell += span.Length();
        PlaceGapCell(cell, y, x, gap, extra);
        ++cell;
    }
}

void TextLayout::PlaceWordCells(const LineText& text, const WordSpan& span, int y, int& x, unsigned firstCell,
                                  unsigned char wordFlag) {
    for (unsigned k = 0; k < span.Length(); ++k) {
        const TCHAR unit = VariantUnit(text.At(span.Start() + k));
        const int width = window.CharWidth(unit, kTextFont);
        textLayer.SetCell(firstCell + k, CharCell(unit, x, y, width, lineHeight, wordFlag));
        x += width;
    }
}

// The first `extraPixels` gaps of a justified row advance one pixel further
// than their cell is wide, so the row ends exactly on the row limit.
void TextLayout::PlaceGapCell(unsigned cell, int y, int& x, int gap, int& extraPixels) {
    textLayer.SetCell(cell, CharCell(TEXT(' '), x, y, gap, lineHeight, 0));
    x += gap;
    if (extraPixels > 0) {
        ++x;
        --extraPixels;
    }
}

void TextLayout::SetVisibleRangeFrom(unsigned start) {
    const int top = textLayer.Cell(start).Top();
    const unsigned total = BookDocument::Instance().TotalCells();
    unsigned i = start + 1;
    while (textLayer.Cell(i).Top() - top <= desktopHeight && i < total) ++i;
    textLayer.SetVisibleRange(start, i - 1);
}
