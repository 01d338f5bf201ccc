#include "view/TextLayer.h"

#include "base/GdiGuards.h"
#include "base/TextVariant.h"
#include "base/TraceLine.h"
#include "view/PageHost.h"

namespace {
const TCHAR kSpace = TEXT(' ');
const TCHAR kApostrophe = TEXT('\'');
}  // namespace

void TextLayer::SetVisibleRange(unsigned first, unsigned last) {
    firstVisible = first;
    visibleEnd = last + 1;
    Owner()->SetScrollOffset(first == 0 ? 0 : Cell(first).Top());
}

void TextLayer::FindVisibleRange(unsigned start) {
    const int offset = Owner()->ScrollOffset();
    const int height = Owner()->ClientRect().Height();
    unsigned i = start;
    int top = Cell(i).Top();
    while (i < cells.count && top < offset) {
        ++i;
        top = Cell(i).Top();
    }
    firstVisible = i;
    // A client area lower than one row leaves the range empty.
    const int limit = top + height;
    while (i < cells.count && Cell(i).Bottom() <= limit) ++i;
    visibleEnd = i;
}

// The cells' tops never decrease along the array, so stepping back from the
// current first row finds the same first row as a search from cell 0 would,
// without walking the book from its start on every scroll up.
void TextLayer::ScrollUp(int) {
    const int offset = Owner()->ScrollOffset();
    unsigned i = firstVisible < cells.count ? firstVisible : cells.count;
    while (i > 0 && Cell(i - 1).Top() >= offset) --i;
    FindVisibleRange(i);
}

void TextLayer::ScrollDown(int) { FindVisibleRange(firstVisible); }

void TextLayer::Paint(HDC dc) {
    FindVisibleRange(firstVisible);
    DrawVisible(dc);
}

void TextLayer::DrawVisible(HDC dc) {
    if (firstVisible >= cells.count) return;
    SelectedObject font(dc, Owner()->Font(0));
    unsigned i = firstVisible;
    while (i < visibleEnd && i < cells.count) {
        unsigned j = i;
        DrawWord(i, j, dc);
        i = j + 1;
    }
}

// A word is a run of letters and apostrophes; any other unit but a space is
// a word of its own. A run longer than the buffer is drawn in pieces, each
// from its own first cell, since every cell carries its own box.
void TextLayer::DrawWord(unsigned i, unsigned& j, HDC dc) {
    j = i;
    TCHAR unit = Cell(i).Unit();
    unsigned n = 0;
    if (IsWordLetter(unit)) {
        do {
            ++j;
            unit = Cell(j).Unit();
        } while ((IsWordLetter(unit) || unit == kApostrophe) && j - i < kWordBufferUnits - 1);
        n = j - i;
        if (unit != kSpace) --j;
    } else if (unit != kSpace) {
        n = 1;
    }
    if (n == 0) return;

    TCHAR text[kWordBufferUnits];
    for (unsigned k = 0; k < n; ++k) text[k] = Cell(i + k).Unit();
    text[n] = 0;

    CharCell& first = Cell(i);
    RECT box;
    Rect::ToWinRect(first.Box(), box);
    ShiftWinRectUp(box, Owner()->ScrollOffset());
    SetTextColor(dc, first.TextColour().ToColorRef());
    (void)TextOut(dc, box.left, box.top, text, static_cast<int>(n));
}

// Every row of the range that changed is invalidated, so a highlight that
// wraps repaints all of its rows.
void TextLayer::SetRangeColour(const Colour& colour, unsigned first, unsigned last) {
    const int offset = Owner()->ScrollOffset();
    RECT row = {0, 0, 0, 0};
    bool inRow = false;
    HWND hwnd = Owner()->Hwnd();
    for (unsigned i = first; i <= last; ++i) {
        CharCell& cell = Cell(i);
        cell.SetTextColour(colour);
        if (!inRow || cell.Bottom() - offset != row.bottom) {
            if (inRow) InvalidateRect(hwnd, &row, TRUE);
            row.left = cell.Left();
            row.top = cell.Top() - offset;
            row.bottom = cell.Bottom() - offset;
            inRow = true;
        }
        row.right = cell.Right();
        if (i == last) break;  // last may be the largest index
    }
    TraceLine trace;
    TraceLine::AppendRect(trace.AppendText("InvalidateRect "), row).EndLine(0);
    if (inRow) InvalidateRect(hwnd, &row, TRUE);
}

unsigned TextLayer::CountRows(unsigned first, unsigned last) {
    unsigned rows = 1;
    int previous = Cell(first).Top();
    for (unsigned i = first; i <= last; ++i) {
        const int top = Cell(i).Top();
        if (top > previous) ++rows;
        previous = top;
        if (i == last) break;
    }
    return rows;
}

int TextLayer::DocumentHeight() { return Cell(cells.count - 1).Top(); }

void TextLayer::UpdateMaxScroll() { Owner()->SetMaxScroll(DocumentHeight()); }
