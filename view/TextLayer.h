#pragma once

#include "view/CharCell.h"
#include "view/Layer.h"

// Holds one cell per code unit of the whole book and draws the cells that the
// window shows, word by word, each word in the colour of its first cell.
class TextLayer : public Layer {
public:
    explicit TextLayer(PageHost* owner) : Layer(owner) {}
    ~TextLayer() override = default;

    void ScrollUp(int pixels) override;
    void ScrollDown(int pixels) override;
    void Paint(HDC dc) override;

    [[nodiscard]] bool SetCellCount(unsigned n) { return cells.Resize(n); }
    // Takes cells sized elsewhere instead of its own; `prepared` gets the old ones.
    void AdoptCells(CharCellArray& prepared) { cells.Swap(prepared); }
    unsigned CellCount() const { return cells.count; }
    // A write past the last cell (the gap after a book's final line end) is
    // dropped, so the fallback cell stays the empty cell at the document's top.
    void SetCell(unsigned i, const CharCell& cell) {
        if (i < cells.count) cells.At(i) = cell;
    }
    CharCell& Cell(unsigned i) { return cells.At(i); }

    void SetVisibleRange(unsigned first, unsigned last);
    void FindVisibleRange(unsigned start);
    unsigned FirstVisible() const { return firstVisible; }
    // One past the last visible cell; equal to FirstVisible when nothing shows.
    unsigned VisibleEnd() const { return visibleEnd; }

    void DrawVisible(HDC dc);
    void DrawWord(unsigned i, unsigned& j, HDC dc);
    void SetRangeColour(const Colour& colour, unsigned first, unsigned last);
    unsigned CountRows(unsigned first, unsigned last);
    int DocumentHeight();
    void UpdateMaxScroll();

    static constexpr unsigned kWordBufferUnits = 256;

private:
    CharCellArray cells;
    unsigned firstVisible = 0;
    unsigned visibleEnd = 0;
};
