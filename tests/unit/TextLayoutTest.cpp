#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/StartedReader.h"

namespace {
// Lays the given text out into the started window, as start-up would.
class TextLayoutTest : public ::testing::Test {
protected:
    void LayOut(const std::wstring& text) {
        MakeLines(lines, text);
        unsigned total = 0;
        for (unsigned i = 0; i < lines.count; ++i) total += lines.At(i).CellCount();
        EXPECT_TRUE(reader.GetTextLayer().SetCellCount(total) || total == 0);
        reader.LayoutText(lines);
    }

    CharCell& CellOf(unsigned line, unsigned character) {
        return reader.GetTextLayer().Cell(reader.LineStartCell(line) + character);
    }

    // The tops of the rows that a line's cells stand on.
    std::vector<int> RowTops(unsigned line) {
        std::vector<int> tops;
        for (unsigned c = 0; c < lines.At(line).Text().count; ++c) {
            const int top = CellOf(line, c).Top();
            if (tops.empty() || tops.back() != top) tops.push_back(top);
        }
        return tops;
    }

    // The word cells of one row of a line, in order.
    std::vector<CharCell*> WordCellsOnRow(unsigned line, int top) {
        std::vector<CharCell*> cells;
        for (unsigned c = 0; c < lines.At(line).Text().count; ++c) {
            CharCell& cell = CellOf(line, c);
            if (cell.Top() == top && cell.WordFlag()) cells.push_back(&cell);
        }
        return cells;
    }

    int Width(const std::wstring& word) {
        int width = 0;
        for (wchar_t unit : word) width += reader.CharWidth(static_cast<TCHAR>(unit), 0);
        return width;
    }

    // A word of about the given width made of one repeated letter.
    std::wstring WordOfWidth(int width, wchar_t letter = L'm') {
        return std::wstring(static_cast<size_t>(width / reader.CharWidth(static_cast<TCHAR>(letter), 0)), letter);
    }

    // A word of exactly the given width, from letters of several widths (a
    // coin-change search); empty when no combination fills it.
    std::wstring WordOfExactWidth(int width) {
        const wchar_t fillers[] = {L'm', L'w', L'n', L'a', L'e', L'i', L'l', L't', L'r', L'f', L'j', L'o', L'k'};
        if (width <= 0) return std::wstring();
        std::vector<int> via(static_cast<size_t>(width + 1), -1);
        via[0] = 0;
        for (int r = 1; r <= width; ++r) {
            for (int f = 0; f < static_cast<int>(sizeof(fillers) / sizeof(fillers[0])); ++f) {
                const int w = reader.CharWidth(static_cast<TCHAR>(fillers[f]), 0);
                if (w > 0 && w <= r && via[static_cast<size_t>(r - w)] >= 0) {
                    via[static_cast<size_t>(r)] = f;
                    break;
                }
            }
        }
        std::wstring word;
        if (via[static_cast<size_t>(width)] < 0) return word;
        for (int r = width; r > 0;) {
            const wchar_t letter = fillers[via[static_cast<size_t>(r)]];
            word += letter;
            r -= reader.CharWidth(static_cast<TCHAR>(letter), 0);
        }
        return word;
    }

    ReaderWindow& reader = StartedReader();
    LineTable lines;
};

const wchar_t* const kParagraph =
    L"It was a cold grey morning when the ferry left the harbour, and the gulls followed it out past the "
    L"breakwater, crying over the wake as if they had been promised something that the sea had never once "
    L"delivered to them in all the years that they had waited along the wall for the boats to come home.\r\n";
}  // namespace

TEST_F(TextLayoutTest, EveryCharacterHasTheCellAtItsLineStartPlusItsPosition) {
    LayOut(std::wstring(L"Title line\r\n") + kParagraph + L"\r\n" + kParagraph);
    for (unsigned line = 0; line < 4; ++line) {
        const LineText& text = lines.At(line).Text();
        for (unsigned c = 0; c < text.count; ++c) {
            const wchar_t unit = text.At(c);
            // Spaces and the closing CR become gap cells; everything else is itself.
            const TCHAR expected = (unit == L' ' || c + 1 == text.count) ? TEXT(' ') : static_cast<TCHAR>(unit);
            ASSERT_EQ(CellOf(line, c).Unit(), expected) << "line " << line << " character " << c;
        }
    }
    EXPECT_EQ(reader.LineStartCell(1), lines.At(0).Text().count);
}

TEST_F(TextLayoutTest, RowsAreJustifiedBetweenMarginAndLimitAndTheLastRowIsLeftAligned) {
    LayOut(std::wstring(L"Title\r\n") + kParagraph);
    const std::vector<int> tops = RowTops(1);
    ASSERT_GE(tops.size(), 3u);
    for (size_t r = 0; r < tops.size(); ++r) {
        SCOPED_TRACE(r);
        std::vector<CharCell*> cells = WordCellsOnRow(1, tops[r]);
        ASSERT_FALSE(cells.empty());
        const int expectedStart = r == 0 ? reader.LeftMargin() + 8 * reader.WordGap() : reader.LeftMargin();
        EXPECT_EQ(cells.front()->Left(), expectedStart);
        if (r + 1 < tops.size()) {
            EXPECT_EQ(cells.back()->Right(), reader.RowLimit());
        } else {
            EXPECT_LT(cells.back()->Right(), reader.RowLimit());
        }
    }
    // On the last row every gap is the plain word gap.
    const unsigned length = lines.At(1).Text().count;
    for (unsigned c = 0; c < length; ++c) {
        CharCell& cell = CellOf(1, c);
        if (cell.Top() == tops.back() && !cell.WordFlag()) {
            EXPECT_EQ(cell.Box().Width(), reader.WordGap());
        }
    }
}

TEST_F(TextLayoutTest, RowsAndLinesStandOneAndAHalfLineHeightsApart) {
    LayOut(std::wstring(L"Title\r\n") + kParagraph + L"Short line.\r\n");
    const int step = reader.LineHeightPixels() + reader.LineHeightPixels() / 2;
    EXPECT_EQ(CellOf(0, 0).Top(), 2 * reader.LineHeightPixels());
    EXPECT_EQ(CellOf(1, 0).Top(), CellOf(0, 0).Top() + step);
    const std::vector<int> tops = RowTops(1);
    for (size_t r = 1; r < tops.size(); ++r) EXPECT_EQ(tops[r] - tops[r - 1], step);
    EXPECT_EQ(CellOf(2, 0).Top(), tops.back() + step);
    EXPECT_EQ(CellOf(0, 0).Box().Height(), reader.LineHeightPixels());
}

// The cells come from a width cache; they must be what GDI says per unit.
TEST_F(TextLayoutTest, CellWidthsAreTheFontsAdvanceWidths) {
    LayOut(std::wstring(L"Title\r\n") + kParagraph);
    HDC dc = reader.DeviceContext();
    SelectedObject font(dc, reader.Font(0));
    const LineText& text = lines.At(1).Text();
    for (unsigned c = 0; c < text.count; ++c) {
        CharCell& cell = CellOf(1, c);
        if (!cell.WordFlag()) continue;
        const TCHAR unit = cell.Unit();
        SIZE extent = {};
        ASSERT_TRUE(GetTextExtentPoint32(dc, &unit, 1, &extent));
        ASSERT_EQ(cell.Box().Width(), extent.cx) << "character " << c;
    }
}

TEST_F(TextLayoutTest, AWordEndingExactlyOnTheLimitStaysOnTheRow) {
    // First row: indent, word A, gap, word B; B is built to end exactly on the limit.
    const int start = reader.LeftMargin() + 8 * reader.WordGap();
    const std::wstring first = WordOfWidth((reader.RowLimit() - start) / 2);
    const int room = reader.RowLimit() - start - Width(first) - reader.WordGap();
    const std::wstring second = WordOfExactWidth(room);
    ASSERT_FALSE(second.empty()) << "no combination of letters fills the row exactly";
    LayOut(L"T\r\n" + first + L" " + second + L" tail words follow here\r\n");
    const std::vector<int> tops = RowTops(1);
    ASSERT_EQ(tops.size(), 2u);
    std::vector<CharCell*> row = WordCellsOnRow(1, tops[0]);
    EXPECT_EQ(row.back()->Right(), reader.RowLimit());
    EXPECT_EQ(CellOf(1, static_cast<unsigned>(first.size() + 1 + second.size() + 1)).Top(), tops[1]);
}

// A justified row of five words with 17 pixels left over: 17 / 4 = 4 more
// pixels for every gap and 17 mod 4 = 1 extra pixel, which the first gap
// takes. With a word gap of 7 every gap cell is 11 pixels wide, the first
// gap advances 12 and the other three 11; whatever the gap, the fifth word
// ends on the row limit.
TEST_F(TextLayoutTest, TheLeftoverOfAJustifiedRowWidensItsGapsAndTheFirstGapsTakeTheRest) {
    const int gap = reader.WordGap();
    SCOPED_TRACE(testing::Message() << "word gap " << gap);
    const int start = reader.LeftMargin() + 8 * gap;
    const int wordsWidth = reader.RowLimit() - start - 4 * gap - 17;
    std::vector<std::wstring> words;
    int taken = 0;
    for (int k = 0; k < 4; ++k) {
        words.push_back(WordOfWidth(wordsWidth / 5));
        taken += Width(words.back());
    }
    words.push_back(WordOfExactWidth(wordsWidth - taken));
    ASSERT_FALSE(words.back().empty()) << "no combination of letters fills the row exactly";
    // Too wide for the 17 pixels left after the fifth word and its gap.
    const std::wstring next = WordOfWidth(17 + 3 * reader.CharWidth(TEXT('m'), 0));
    std::wstring line;
    for (const std::wstring& word : words) line += word + L" ";
    LayOut(L"T\r\n" + line + next + L"\r\n");

    const std::vector<int> tops = RowTops(1);
    ASSERT_EQ(tops.size(), 2u);
    unsigned first = 0;
    int expectedLeft = start;
    for (unsigned k = 0; k < 5; ++k) {
        SCOPED_TRACE(testing::Message() << "word " << k + 1);
        const CharCell& wordStart = CellOf(1, first);
        EXPECT_EQ(wordStart.Top(), tops[0]);
        EXPECT_EQ(wordStart.Left(), expectedLeft);
        const unsigned length = static_cast<unsigned>(words[k].size());
        const CharCell& wordEnd = CellOf(1, first + length - 1);
        EXPECT_EQ(wordEnd.Right(), expectedLeft + Width(words[k]));
        const CharCell& gapCell = CellOf(1, first + length);
        EXPECT_FALSE(gapCell.WordFlag());
        EXPECT_EQ(gapCell.Box().Width(), gap + 4);
        if (k == 4) {
            EXPECT_EQ(wordEnd.Right(), reader.RowLimit());
        } else {
            const int advance = CellOf(1, first + length + 1).Left() - gapCell.Left();
            EXPECT_EQ(advance, k == 0 ? gap + 5 : gap + 4);
        }
        expectedLeft = wordEnd.Right() + gap + 4 + (k == 0 ? 1 : 0);
        first += length + 1;
    }
    EXPECT_EQ(CellOf(1, first).Top(), tops[1]);
    EXPECT_EQ(CellOf(1, first).Left(), reader.LeftMargin());
}

TEST_F(TextLayoutTest, ALoneWordOnARowThatIsNotTheLastGetsTheLeftoverAsItsGap) {
    const int rowWidth = reader.RowLimit() - reader.LeftMargin();
    const std::wstring wide = WordOfWidth(rowWidth * 6 / 10);
    LayOut(L"T\r\n" + wide + L" " + wide + L" " + wide + L"\r\n");
    const std::vector<int> tops = RowTops(1);
    ASSERT_EQ(tops.size(), 3u);
    CharCell& gapAfterFirst = CellOf(1, static_cast<unsigned>(wide.size()));
    EXPECT_FALSE(gapAfterFirst.WordFlag());
    EXPECT_EQ(gapAfterFirst.Right(), reader.RowLimit());
}

TEST_F(TextLayoutTest, AWordWiderThanARowStandsAloneAndTheLineGoesOn) {
    const std::wstring huge = WordOfWidth(3 * (reader.RowLimit() - reader.LeftMargin()) / 2);
    LayOut(L"T\r\nbefore " + huge + L" after\r\n");
    const std::vector<int> tops = RowTops(1);
    ASSERT_EQ(tops.size(), 3u);
    CharCell& hugeStart = CellOf(1, 7);
    EXPECT_EQ(hugeStart.Top(), tops[1]);
    EXPECT_EQ(hugeStart.Left(), reader.LeftMargin());
    EXPECT_GT(CellOf(1, static_cast<unsigned>(7 + huge.size() - 1)).Right(), reader.RowLimit());
    EXPECT_EQ(CellOf(1, static_cast<unsigned>(7 + huge.size() + 1)).Top(), tops[2]);
}

// The empty line after a final line end has no word spans at all: its row
// loop must still end, and it still takes one row.
TEST_F(TextLayoutTest, ALineWithoutWordsTakesOneRowAndLayoutEnds) {
    LayOut(L"First\r\n\r\nThird\r\n");
    ASSERT_EQ(lines.count, 4u);
    EXPECT_EQ(lines.At(3).Words().count, 0u);
    const int step = reader.LineHeightPixels() + reader.LineHeightPixels() / 2;
    EXPECT_EQ(CellOf(1, 0).Top(), CellOf(0, 0).Top() + step);
    EXPECT_EQ(CellOf(2, 0).Top(), CellOf(1, 0).Top() + step);
    EXPECT_EQ(reader.LineStartCell(3), reader.GetTextLayer().CellCount());
}

TEST_F(TextLayoutTest, LayoutLeavesTheTopOfTheBookVisible) {
    LayOut(std::wstring(L"Title\r\n") + kParagraph);
    EXPECT_EQ(reader.ScrollOffset(), 0);
    EXPECT_EQ(reader.GetTextLayer().FirstVisible(), 0u);
}

// Whatever ends its lines, a book keeps every character on the page: each
// unit has the cell at its line's start plus its position, showing the unit
// itself, and only spaces and the CR of a CR LF end become gaps. A line that
// no CR closes has one cell more, after its text: the gap after its last
// word, on that word's row, so that word never runs on into the next line.
// A blank line has one blank cell on a row of its own, whatever its end;
// only the empty line after the book's last line end has none.
TEST_F(TextLayoutTest, EveryCharacterShowsWhateverEndsTheLines) {
    struct EndsCase {
        const char* name;
        std::wstring text;
        std::vector<unsigned> cellsPerLine;
    };
    const EndsCase cases[] = {
        {"CR LF", std::wstring(L"Title line\r\n") + kParagraph + L"last\r\n",
         {11, static_cast<unsigned>(wcslen(kParagraph)) - 1, 5, 0}},
        {"LF alone", L"Title line\nThe second line, with words.\n\nafter an empty line\n", {11, 29, 1, 20, 0}},
        {"blank lines, CR LF and LF alone", L"a\r\n\r\n\nb\n\n", {2, 1, 1, 2, 1, 0}},
        {"last line without a line end", L"Title line\r\nThe last words", {11, 15}},
        {"LF alone, a line ending in a space", L"ends in a space \nnext", {17, 5}},
        {"mixed", L"crlf\r\nlf\nlast", {5, 3, 5}},
    };
    for (const EndsCase& c : cases) {
        SCOPED_TRACE(c.name);
        LayOut(c.text);
        ASSERT_EQ(lines.count, c.cellsPerLine.size());
        unsigned expectedStart = 0;
        int previousTop = 0;
        for (unsigned line = 0; line < lines.count; ++line) {
            const LineText& text = lines.At(line).Text();
            EXPECT_EQ(reader.LineStartCell(line), expectedStart) << "line " << line;
            EXPECT_EQ(lines.At(line).CellCount(), c.cellsPerLine[line]) << "line " << line;
            for (unsigned ch = 0; ch < text.count; ++ch) {
                const wchar_t unit = text.At(ch);
                const bool gap = unit == L' ' || (unit == L'\r' && ch + 1 == text.count);
                const CharCell& cell = CellOf(line, ch);
                ASSERT_EQ(cell.Unit(), gap ? TEXT(' ') : static_cast<TCHAR>(unit)) << "line " << line << " unit " << ch;
                EXPECT_EQ(cell.WordFlag() != 0, !gap) << "line " << line << " unit " << ch;
                EXPECT_GE(cell.Top(), previousTop) << "line " << line << " unit " << ch;
                previousTop = cell.Top();
            }
            if (c.cellsPerLine[line] > text.count) {
                const CharCell& after = CellOf(line, text.count);
                EXPECT_EQ(after.Unit(), TEXT(' ')) << "line " << line;
                EXPECT_EQ(after.WordFlag(), 0) << "line " << line;
                if (text.count > 0) {
                    EXPECT_EQ(after.Top(), CellOf(line, text.count - 1).Top()) << "line " << line;
                    EXPECT_EQ(after.Left(), CellOf(line, text.count - 1).Right()) << "line " << line;
                } else {
                    EXPECT_GT(after.Top(), previousTop) << "line " << line;
                    EXPECT_EQ(after.Left(), reader.RowStartX(0)) << "line " << line;
                    previousTop = after.Top();
                }
            }
            expectedStart += c.cellsPerLine[line];
        }
        EXPECT_EQ(expectedStart, reader.GetTextLayer().CellCount());
    }
}
