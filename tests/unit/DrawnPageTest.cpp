// What the started reader draws for a book of its own: the words that the
// text layer puts out, where, and whether the hit regions of those words lie
// where they are drawn. The drawing is recorded in an enhanced metafile, which
// keeps every text output with its text and its reference point.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "base/TextVariant.h"
#include "tests/unit/RecordedDrawing.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/StartedReader.h"
#include "window/BookPreload.h"

namespace {
struct DrawnWord {
    std::wstring text;
    int x;
    int y;
    bool operator==(const DrawnWord& other) const { return text == other.text && x == other.x && y == other.y; }
};

void PrintTo(const DrawnWord& word, std::ostream* os) {
    std::string narrow;
    for (wchar_t unit : word.text) {
        if (unit >= 0x20 && unit < 0x7F) {
            narrow += static_cast<char>(unit);
        } else {
            char escaped[16];
            snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
            narrow += escaped;
        }
    }
    *os << "\"" << narrow << "\" at (" << word.x << ", " << word.y << ")";
}

void CollectTextOutput(const ENHMETARECORD& record, std::vector<DrawnWord>* words) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    if (record.iType == EMR_EXTTEXTOUTW) {
        const auto* output = reinterpret_cast<const EMREXTTEXTOUTW*>(&record);
        const auto* units = reinterpret_cast<const wchar_t*>(bytes + output->emrtext.offString);
        words->push_back({std::wstring(units, output->emrtext.nChars), static_cast<int>(output->emrtext.ptlReference.x),
                          static_cast<int>(output->emrtext.ptlReference.y)});
    } else if (record.iType == EMR_EXTTEXTOUTA) {
        // Bytes put out in the page's font, whose character set is the
        // Western one (code page 1252).
        const auto* output = reinterpret_cast<const EMREXTTEXTOUTA*>(&record);
        const auto* text = reinterpret_cast<const char*>(bytes + output->emrtext.offString);
        const int n = static_cast<int>(output->emrtext.nChars);
        std::wstring units(static_cast<size_t>(n), L'\0');
        if (n > 0) MultiByteToWideChar(1252, 0, text, n, &units[0], n);
        words->push_back({units, static_cast<int>(output->emrtext.ptlReference.x),
                          static_cast<int>(output->emrtext.ptlReference.y)});
    }
}

// Every text output of one paint of the text layer, in order.
std::vector<DrawnWord> DrawnWords(ReaderWindow& reader) {
    std::vector<DrawnWord> words;
    const bool recorded = RecordDrawing(
        reader.DeviceContext(), [&reader](HDC dc) { reader.GetTextLayer().Paint(dc); },
        [&words](const ENHMETARECORD& record) { CollectTextOutput(record, &words); });
    if (!recorded) ADD_FAILURE() << "no metafile to record the drawing in";
    return words;
}

// Starts the reader on `book` (written with its byte-order mark) in a folder
// of its own, at the top of the page.
void StartOnBook(ReaderWindow& reader, const std::wstring& book) {
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(book)));
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"0", L"quillor.ini");
    reader.Start();
    PumpMessages();
    reader.ScrollUp(reader.ScrollOffset(), 1);
    ASSERT_EQ(reader.ScrollOffset(), 0);
}

// The words of a line as the page must draw them: the runs between spaces,
// without the CR of a CR LF end, each at the cell of its first character.
std::vector<DrawnWord> ExpectedWords(ReaderWindow& reader, unsigned line, std::vector<TextRange>& ranges) {
    std::vector<DrawnWord> words;
    const LineText& text = BookDocument::Instance().Lines().At(line).Text();
    unsigned length = text.count;
    if (length > 0 && text.At(length - 1) == L'\r') --length;
    unsigned start = 0;
    for (unsigned c = 0; c <= length; ++c) {
        if (c < length && text.At(c) != L' ') continue;
        if (c > start) {
            std::wstring word;
            for (unsigned k = start; k < c; ++k) word += text.At(k);
            const CharCell& cell = reader.GetTextLayer().Cell(reader.LineStartCell(line) + start);
            words.push_back({word, cell.Left(), cell.Top()});
            TextRange range;
            range.Set(static_cast<int>(start), static_cast<int>(c - 1));
            ranges.push_back(range);
        }
        start = c + 1;
    }
    return words;
}

struct LineEndsCase {
    const char* name;
    std::wstring book;
    unsigned cells;  // the page's cells: one per unit, and one for each gap that no CR stands for
};
}  // namespace

// However its lines end, every word of a book is drawn alone, at its own
// cells, and its hit region lies where it is drawn: a line's last word is
// followed by a gap cell even where no CR stands for it, so its letters never
// run on into the next line's first word. A blank line's one cell, whatever
// ends it, draws nothing.
TEST(DrawnPage, EveryWordIsDrawnAloneWhereItsCellsAndItsRegionStand) {
    const LineEndsCase cases[] = {
        {"LF alone", L"Hello world\nSecond linex\nThirdz", 12 + 13 + 7},
        {"CR LF", L"Hello world\r\nSecond linex\r\nThirdz\r\n", 12 + 13 + 7},
        {"mixed", L"Hello world\r\nSecond linex\nThirdz\r\nlast words", 12 + 13 + 7 + 11},
        {"last line without a line end", L"Hello world\r\nSecond linex\r\nThirdz", 12 + 13 + 7},
        {"LF alone, an empty line and a trailing space", L"Hello world \n\nSecond\nThirdz\n", 13 + 1 + 7 + 7},
        {"blank lines, CR LF and LF alone", L"Hello world\r\n\r\n\nSecond\n\nThirdz", 12 + 1 + 1 + 7 + 1 + 7},
    };
    ReaderWindow& reader = StartedReader();
    for (const LineEndsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ASSERT_TRUE(folder.Ready());
        StartOnBook(reader, c.book);
        EXPECT_EQ(BookDocument::Instance().TotalCells(), c.cells);
        EXPECT_EQ(reader.GetTextLayer().CellCount(), c.cells);

        std::vector<DrawnWord> expected;
        std::vector<TextRange> ranges;
        std::vector<unsigned> rangeLines;
        LineTable& lines = BookDocument::Instance().Lines();
        for (unsigned line = 0; line < lines.count; ++line) {
            for (const DrawnWord& word : ExpectedWords(reader, line, ranges)) {
                expected.push_back(word);
                rangeLines.push_back(line);
            }
        }
        const std::vector<DrawnWord> drawn = DrawnWords(reader);
        EXPECT_EQ(drawn, expected);

        // A click on a drawn word hits that word's region.
        SegmentRegionArray regions;
        ASSERT_TRUE(regions.Resize(static_cast<unsigned>(ranges.size())));
        for (unsigned k = 0; k < ranges.size(); ++k) {
            regions.BuildRegion(reader.GetTextLayer(), reader.LineStartCell(rangeLines[k]), ranges[k], rangeLines[k], 0, k);
        }
        for (unsigned k = 0; k < drawn.size() && k < ranges.size(); ++k) {
            unsigned hit = 0;
            EXPECT_TRUE(regions.HitTest(Point(drawn[k].x + 2, drawn[k].y + reader.LineHeightPixels() / 2), hit));
            EXPECT_EQ(hit, k) << "drawn word " << k;
        }
    }
    reader.Start();  // the started book again, for the tests that follow
    PumpMessages();
}

// Start-up sizes the page's cells on a worker; they must be as many as the
// layout fills, gaps that no CR stands for included.
TEST(DrawnPage, TheCellsSizedOnTheWorkerHoldEveryGap) {
    ReaderWindow& reader = StartedReader();
    {
        ScratchFolder folder;
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(L"Hello world\nSecond linex\nThirdz")));
        BookPreload preload(GetModuleHandle(nullptr), reader);
        CharCellArray cells;
        const bool loaded = preload.Finish(cells, reader.GetPictureLayer());
        EXPECT_TRUE(loaded);
        EXPECT_EQ(cells.count, 12u + 13u + 7u);
        reader.StartLoaded(loaded, &cells);
        const std::vector<DrawnWord> drawn = DrawnWords(reader);
        ASSERT_EQ(drawn.size(), 5u);
        EXPECT_EQ(drawn.back().text, L"Thirdz");
        TextLayer& text = reader.GetTextLayer();
        EXPECT_EQ(text.Cell(text.CellCount() - 1).Unit(), TEXT(' ')) << "the gap after the book's last word";
        EXPECT_EQ(text.Cell(text.CellCount() - 1).Top(), text.Cell(text.CellCount() - 2).Top());
    }
    reader.Start();
    PumpMessages();
}

// Dashes, curly quotes and the ellipsis are drawn as themselves in both
// variants: the ANSI variant's page holds their bytes in the ANSI code page
// (the tests' Wine prefix uses 1252), one byte a unit, so the cells and
// their positions are those of the UTF-16 variant.
TEST(DrawnPage, DashesQuotesAndEllipsesAreDrawnAsThemselves) {
    if (!kUtf16Variant) {
        ASSERT_EQ(GetACP(), 1252u) << "the cases below are written for the Western ANSI code page";
    }
    ReaderWindow& reader = StartedReader();
    {
        ScratchFolder folder;
        ASSERT_TRUE(folder.Ready());
        const std::wstring line = L"A dash \u2014 and \u201Cquotes\u201D\u2026 \u2018it\u2019s\u2019 \u20AC5\r\n";
        StartOnBook(reader, line);
        TextLayer& text = reader.GetTextLayer();
        ASSERT_EQ(text.CellCount(), line.size() - 1);

        std::vector<std::wstring> drawn;
        for (const DrawnWord& word : DrawnWords(reader)) drawn.push_back(word.text);
        const std::vector<std::wstring> expected = {L"A",      L"dash", L"\u2014", L"and", L"\u201C",
                                                    L"quotes", L"\u201D", L"\u2026", L"\u2018", L"it",
                                                    L"\u2019", L"s",    L"\u2019", L"\u20AC", L"5"};
        EXPECT_EQ(drawn, expected);

        // Each cell holds its unit's own character in the font: no box.
        HDC dc = reader.DeviceContext();
        SelectedObject font(dc, reader.Font(0));
        for (unsigned c = 0; c < text.CellCount(); ++c) {
            const TCHAR unit = text.Cell(c).Unit();
            if (unit == TEXT(' ')) continue;
            WORD glyph = 0;
            ASSERT_EQ(GetGlyphIndices(dc, &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u);
            EXPECT_NE(glyph, 0xFFFF) << "character " << c << " has no glyph";
        }
        if (!kUtf16Variant) {
            const unsigned char bytes[] = {0x97, 0x93, 0x94, 0x85, 0x91, 0x92, 0x92, 0x80};
            const unsigned positions[] = {7, 13, 20, 21, 23, 26, 28, 30};
            for (unsigned k = 0; k < 8; ++k) {
                EXPECT_EQ(static_cast<unsigned char>(text.Cell(positions[k]).Unit()), bytes[k])
                    << "character " << positions[k];
            }
        }
    }
    reader.Start();
    PumpMessages();
}
