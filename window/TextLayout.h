#pragma once

#include "document/LineTable.h"

class LineStartArray;
class ReaderWindow;
class TextLayer;

// The window's fonts by their place in its font table. The page is measured
// and drawn in the text font; the small font is made and never selected, and
// the place between them is never filled.
enum PageFont : unsigned {
    kTextFont = 0,
    kSmallFont = 2,
    kPageFontCount = 3,
};

// The layout of the whole book into the text layer's cells, made once at
// start-up: one cell per code unit, rows fully justified between the margin
// and the row limit. Its metrics come from the whole desktop and the text
// font, measured through the window, which also places the edition's cover
// pictures between the lines.
class TextLayout {
public:
    TextLayout(ReaderWindow& ownerWindow, TextLayer& text) : window(ownerWindow), textLayer(text) {}
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    void CreateFonts();
    void ComputeMetrics();
    // Writes each line's first cell into `lineStarts`.
    void LayoutText(LineTable& lines, LineStartArray& lineStarts);
    void LayoutLine(int& y, unsigned& cell, TextLine& line);
    bool LayoutRow(int y, TextLine& line, unsigned& cell, unsigned& word);
    unsigned FitRow(TextLine& line, unsigned firstWord, int& leftover, bool& lastRow);
    int RowStartX(unsigned firstWord) const;
    int WordWidth(TextLine& line, unsigned word);
    void PlaceRowWords(TextLine& line, unsigned& cell, unsigned firstWord, unsigned words, int y, int leftover,
                       bool lastRow);
    void PlaceWordCells(const LineText& text, const WordSpan& span, int y, int& x, unsigned firstCell,
                        unsigned char wordFlag);
    void PlaceGapCell(unsigned cell, int y, int& x, int gap, int& extraPixels);
    void SetVisibleRangeFrom(unsigned start);

    int LeftMargin() const { return leftMargin; }
    int RowLimit() const { return rowLimit; }
    int WordGap() const { return wordGap; }
    int LineHeight() const { return lineHeight; }

private:
    ReaderWindow& window;
    TextLayer& textLayer;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int rowLimit = 0;
    int leftMargin = 0;
    int wordGap = 0;
    int lineHeight = 0;
};
