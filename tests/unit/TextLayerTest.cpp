#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/RecordedDrawing.h"
#include "tests/unit/StartedReader.h"

namespace {
// Puts a text into the window's text layer as one row of 10-pixel cells,
// far below the page, and walks it the way painting does.
class TextLayerWords : public ::testing::Test {
protected:
    void SetText(const std::wstring& text) {
        TextLayer& layer = reader.GetTextLayer();
        ASSERT_TRUE(layer.SetCellCount(static_cast<unsigned>(text.size())));
        for (unsigned i = 0; i < text.size(); ++i) {
            layer.SetCell(i, CharCell(static_cast<TCHAR>(text[i]), 10 * static_cast<int>(i), 5000, 10, 22, 1));
        }
    }

    // The first cell of every output that drawing makes, in order.
    std::vector<unsigned> DrawnWordStarts() {
        TextLayer& layer = reader.GetTextLayer();
        std::vector<unsigned> starts;
        unsigned i = 0;
        while (i < layer.CellCount()) {
            unsigned j = i;
            layer.DrawWord(i, j, reader.DeviceContext());
            if (layer.Cell(i).Unit() != TEXT(' ')) starts.push_back(i);
            EXPECT_GE(j, i);
            i = j + 1;
        }
        return starts;
    }

    ReaderWindow& reader = StartedReader();
};

struct WordCase {
    const wchar_t* text;
    std::vector<unsigned> starts;
};
}  // namespace

TEST_F(TextLayerWords, SplitsTextIntoTheOutputsThatDrawingMakes) {
    const WordCase cases[] = {
        {L"don't stop", {0, 6}},
        {L"don\u2019t", {0, 3, 4}},
        {L"'tis", {0, 1}},
        {L"dogs' bone", {0, 6}},
        {L"word, next", {0, 4, 6}},
        {L"a  b", {0, 3}},
        {L"1984 ok", {0, 1, 2, 3, 5}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << static_cast<int>(wcslen(c.text)) << " units");
        SetText(c.text);
        // In the ANSI variant U+2019 becomes the byte 0x19, a word of its own too.
        EXPECT_EQ(DrawnWordStarts(), c.starts);
    }
}

TEST_F(TextLayerWords, ARunLongerThanTheWordBufferIsDrawnInPieces) {
    SetText(std::wstring(600, L'a') + L" b");
    const std::vector<unsigned> starts = DrawnWordStarts();
    const std::vector<unsigned> expected = {0, 255, 510, 601};
    EXPECT_EQ(starts, expected);
}

namespace {
// One text output of a drawing: the cell it starts at (told by its reference
// point, since the fixture's cells are 10 pixels wide) and the text colour
// that was in force when it was put out.
struct ColouredOutput {
    unsigned firstCell;
    COLORREF colour;
    bool operator==(const ColouredOutput& o) const { return firstCell == o.firstCell && colour == o.colour; }
};

void PrintTo(const ColouredOutput& output, std::ostream* os) {
    *os << "cell " << output.firstCell << " in RGB(" << static_cast<int>(GetRValue(output.colour)) << ", "
        << static_cast<int>(GetGValue(output.colour)) << ", " << static_cast<int>(GetBValue(output.colour)) << ")";
}
}  // namespace

// What is drawn, not what the cells hold: each word comes out in the colour
// of its first cell, whatever colours its other cells carry, and a word
// after a coloured one does not keep that colour.
TEST_F(TextLayerWords, AWordIsDrawnInTheColourOfItsFirstCell) {
    const COLORREF green = RGB(0, 159, 0);
    const COLORREF black = RGB(0, 0, 0);
    struct ColourCase {
        const char* what;
        unsigned first, last;  // the cells made green
        std::vector<ColouredOutput> drawn;
    };
    const ColourCase cases[] = {
        {"all but the first letter of the first word", 1, 4, {{0, black}, {6, black}}},
        {"the first three letters of the first word", 0, 2, {{0, green}, {6, black}}},
        {"the first word and the space after it", 0, 5, {{0, green}, {6, black}}},
        {"the second word's first letter", 6, 6, {{0, black}, {6, green}}},
        {"the first word's last letter and the second word", 4, 10, {{0, black}, {6, green}}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(L"green black");
        TextLayer& layer = reader.GetTextLayer();
        layer.SetRangeColour(Colour(0, 159, 0), c.first, c.last);

        // Follows the text colour from the one the recording context starts with.
        COLORREF current = CLR_INVALID;
        std::vector<ColouredOutput> outputs;
        const bool recorded = RecordDrawing(
            reader.DeviceContext(),
            [&](HDC dc) {
                current = GetTextColor(dc);
                for (unsigned i = 0, j = 0; i < layer.CellCount(); i = j + 1) layer.DrawWord(i, j, dc);
            },
            [&](const ENHMETARECORD& record) {
                if (record.iType == EMR_SETTEXTCOLOR) {
                    current = reinterpret_cast<const EMRSETTEXTCOLOR&>(record).crColor;
                } else if (record.iType == EMR_EXTTEXTOUTW || record.iType == EMR_EXTTEXTOUTA) {
                    // Both records begin alike: the A record differs only in its string's units.
                    const LONG x = reinterpret_cast<const EMREXTTEXTOUTW&>(record).emrtext.ptlReference.x;
                    outputs.push_back({static_cast<unsigned>(x / 10), current});
                }
            });
        ASSERT_TRUE(recorded) << "no metafile to record the drawing in";
        EXPECT_EQ(outputs, c.drawn);
    }
}

namespace {
// The last cell of the row that `first` stands on.
unsigned RowEnd(TextLayer& layer, unsigned first) {
    unsigned last = first;
    while (layer.Cell(last + 1).Top() == layer.Cell(first).Top()) ++last;
    return last;
}
}  // namespace

TEST(TextLayerRows, CountRowsCountsOnlyRisesOfTheTop) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& layer = reader.GetTextLayer();
    const unsigned line1 = reader.LineStartCell(1);
    const unsigned rowEnd = RowEnd(layer, line1);
    EXPECT_EQ(layer.CountRows(line1, rowEnd), 1u);
    EXPECT_EQ(layer.CountRows(rowEnd, rowEnd + 1), 2u);
    EXPECT_EQ(layer.CountRows(rowEnd + 1, rowEnd), 1u);
}

namespace {
bool Invalidated(HWND hwnd, int x, int y) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, region, FALSE);
    const bool inside = PtInRegion(region, x, y) != 0;
    DeleteObject(region);
    return inside;
}
}  // namespace

// A highlight that wraps must repaint every row it changed, not only its last.
TEST(TextLayerRecolouring, InvalidatesEveryRowOfTheRange) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& layer = reader.GetTextLayer();
    const unsigned first = reader.LineStartCell(1);
    const unsigned last = RowEnd(layer, first) + 5;  // five cells into the second row
    ValidateRect(reader.Hwnd(), nullptr);
    layer.SetRangeColour(Colour(0, 159, 0), first, last);
    const int offset = reader.ScrollOffset();
    EXPECT_TRUE(Invalidated(reader.Hwnd(), layer.Cell(first).Left() + 1, layer.Cell(first).Top() - offset + 1));
    EXPECT_TRUE(Invalidated(reader.Hwnd(), layer.Cell(last).Left() + 1, layer.Cell(last).Top() - offset + 1));
    for (unsigned i = first; i <= last; ++i) ASSERT_EQ(layer.Cell(i).TextColour(), Colour(0, 159, 0));
    layer.SetRangeColour(Colour(), first, last);
}

TEST(TextLayerRecolouring, AnEmptyRangeChangesNothingAndCausesNoPaint) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& layer = reader.GetTextLayer();
    ValidateRect(reader.Hwnd(), nullptr);
    layer.SetRangeColour(Colour(0, 159, 0), 10, 9);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(reader.Hwnd(), &update, FALSE));
    EXPECT_EQ(layer.Cell(9).TextColour(), Colour());
    EXPECT_EQ(layer.Cell(10).TextColour(), Colour());
}

TEST(TextLayerVisibleRange, ARowOnePixelAboveTheTopEdgeIsNotDrawn) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& layer = reader.GetTextLayer();
    const int firstTop = layer.Cell(0).Top();
    reader.ScrollDown(firstTop + 1, 1);
    EXPECT_GT(layer.Cell(layer.FirstVisible()).Top(), firstTop);
    EXPECT_EQ(layer.Cell(layer.FirstVisible() - 1).Top(), firstTop);
    // Every visible row lies within the client height below the first one.
    const int limit = layer.Cell(layer.FirstVisible()).Top() + reader.ClientRect().Height();
    EXPECT_LE(layer.Cell(layer.VisibleEnd() - 1).Bottom(), limit);
    EXPECT_GT(layer.Cell(layer.VisibleEnd()).Bottom(), limit);
}

// A row is drawn when it lies wholly inside the window: one whose bottom lies
// exactly on the bottom edge still does, one a pixel lower no longer.
TEST(TextLayerVisibleRange, ARowEndingOnTheBottomEdgeIsDrawn) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& layer = reader.GetTextLayer();
    const int h = reader.ClientRect().Height();
    const int rowHeight = reader.LineHeightPixels();
    const int pageTop = 5000;
    struct EdgeCase {
        const char* what;
        int belowEdge;  // how far the second row's bottom lies below the window's bottom edge
        std::vector<LONG> drawnRows;
    };
    const EdgeCase cases[] = {
        {"a pixel above the edge", -1, {0, h - rowHeight - 1}},
        {"on the edge", 0, {0, h - rowHeight}},
        {"a pixel below the edge", 1, {0}},
    };
    // A word at the top of the window and one on a row further down.
    const std::wstring words = L"top edge";
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(layer.SetCellCount(static_cast<unsigned>(words.size())));
        const int secondRow = pageTop + h + c.belowEdge - rowHeight;
        for (unsigned i = 0; i < words.size(); ++i) {
            const bool second = i > 3;
            const int x = 10 * static_cast<int>(second ? i - 4 : i);
            layer.SetCell(i, CharCell(static_cast<TCHAR>(words[i]), x, second ? secondRow : pageTop, 10, rowHeight, 1));
        }
        reader.SetScrollOffset(pageTop);
        layer.FindVisibleRange(0);

        std::vector<LONG> rows;
        const bool recorded = RecordDrawing(
            reader.DeviceContext(), [&](HDC dc) { layer.Paint(dc); },
            [&](const ENHMETARECORD& record) {
                if (record.iType == EMR_EXTTEXTOUTW || record.iType == EMR_EXTTEXTOUTA) {
                    rows.push_back(reinterpret_cast<const EMREXTTEXTOUTW&>(record).emrtext.ptlReference.y);
                }
            });
        ASSERT_TRUE(recorded) << "no metafile to record the drawing in";
        EXPECT_EQ(rows, c.drawnRows);
    }
    ReaderAtTopOfBook();
}

// A client area lower than one row shows nothing: the range must not wrap
// around to the whole book.
TEST(TextLayerVisibleRange, AClientAreaLowerThanOneRowIsAnEmptyRange) {
    ReaderWindow& reader = ReaderAtTopOfBook();
    TextLayer& layer = reader.GetTextLayer();
    ShowWindow(reader.Hwnd(), SW_RESTORE);
    RECT frame = {0, 0, 600, 8};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW | WS_VSCROLL, TRUE);
    MoveWindow(reader.Hwnd(), 0, 0, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    PumpMessages();
    reader.UpdateClientRect();
    ASSERT_LT(reader.ClientRect().Height(), reader.LineHeightPixels());
    layer.FindVisibleRange(0);
    EXPECT_EQ(layer.VisibleEnd(), layer.FirstVisible());
    layer.DrawVisible(reader.DeviceContext());
    ShowWindow(reader.Hwnd(), SW_SHOWMAXIMIZED);
    PumpMessages();
    reader.UpdateClientRect();
}

TEST(TextLayerVisibleRange, WithoutCellsNothingIsDrawnAndTheDocumentHasNoHeight) {
    ReaderWindow& reader = StartedReader();
    TextLayer& layer = reader.GetTextLayer();
    EXPECT_FALSE(layer.SetCellCount(0));
    EXPECT_EQ(layer.DocumentHeight(), 0);
    layer.FindVisibleRange(0);
    EXPECT_EQ(layer.FirstVisible(), layer.VisibleEnd());
    layer.DrawVisible(reader.DeviceContext());
}
