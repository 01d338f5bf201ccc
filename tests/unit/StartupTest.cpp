#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/unit/FailingAllocations.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/StartedReader.h"
#include "tests/unit/Utf16Bytes.h"
#include "window/BookPreload.h"

namespace {
// Runs the start-up sequence again with the settings file as given (a null
// text removes the key).
int StartWithSavedOffset(const wchar_t* stored) {
    ReaderWindow& reader = StartedReader();
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", stored, L"quillor.ini");
    reader.Start();
    PumpMessages();
    return reader.ScrollOffset();
}

// The text that "quillor.ini" holds for the place, or none.
std::optional<std::wstring> SavedText() {
    const wchar_t missing[] = L"\x01missing\x01";
    wchar_t text[512];
    GetPrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", missing, text, 512, L"quillor.ini");
    if (std::wstring(text) == missing) return std::nullopt;
    return std::wstring(text);
}

// The cells of the started book, counted from its text: the title line of
// 32 units and 1699 lines of 170 to 173 (1 to 4 digits), each with the CR
// that closes it; its 1700 LFs take none.
const unsigned kStartedBookCells = 292852;
}  // namespace

// Opening is no step of the reader's: the file keeps its text as it was,
// even where the number could be written shorter.
TEST(StartUp, OpensAtTheSavedOffsetAndLeavesTheFileAsItWas) {
    struct SavedCase {
        std::wstring stored;
        int offset;
    };
    const SavedCase cases[] = {
        {L"05000", 5000},
        // The longest value that the reader reads whole: 63 characters.
        {std::wstring(61, L'0') + L"50", 50},
    };
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.stored);
        EXPECT_EQ(StartWithSavedOffset(c.stored.c_str()), c.offset);
        EXPECT_EQ(SavedText(), c.stored);
    }
}

// Without a saved place nothing is written until the reader moves; the first
// step then writes the place.
TEST(StartUp, WithoutASavedOffsetOpensAtTheTopAndWritesOnlyTheFirstStep) {
    EXPECT_EQ(StartWithSavedOffset(nullptr), 0);
    EXPECT_FALSE(SavedText().has_value());
    SendMessage(StartedReader().Hwnd(), WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(SavedScrollOffset(), 300);
}

TEST(StartUp, ASavedOffsetBeyondTheBookOpensAtTheLastRow) {
    const int offset = StartWithSavedOffset(L"999999999");
    EXPECT_EQ(offset, StartedReader().MaxScroll());
    EXPECT_GT(offset, 0);
    EXPECT_EQ(SavedScrollOffset(), 999999999);
}

// Whatever the file holds (a hand edit, a value written by another program),
// the page opens within its range: a negative value at the top, never on a
// blank page above it, and a value past the end at the last row however many
// digits it has, never wrapped around into the page or to its top; the file
// keeps what it holds until the reader moves.
TEST(StartUp, ASavedOffsetOutsideThePageOpensAtItsNearestEnd) {
    struct SavedCase {
        std::wstring stored;
        bool atTheTop;  // otherwise at the last row
    };
    const std::wstring thirtyDigits = L"123456789012345678901234567890";
    const SavedCase cases[] = {
        {L"-40", true},
        {L"-1", true},
        {L"-2147483648", true},
        {L"-2147483649", true},  // one below the int range
        {L"-" + thirtyDigits, true},
        {L"2147483647", false},
        {L"2000000000", false},
        {L"2147483648", false},  // 2^31, one above the int range
        {L"4294967295", false},  // 2^32 - 1, the unsigned range's end
        {L"4294967296", false},  // 2^32, 0 within 32 bits
        {L"18446744073709551616", false},  // 2^64, 0 within 64 bits
        {thirtyDigits, false},
        // More characters than the reader reads count as a number past any
        // page, whatever it read of them: here 300 zeros before the 1, which
        // it cannot tell from the start of a larger number.
        {std::wstring(300, L'0') + L"1", false},
        // One character more than the longest value read whole.
        {std::wstring(62, L'0') + L"50", false},
    };
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.stored);
        const int offset = StartWithSavedOffset(c.stored.c_str());
        EXPECT_EQ(offset, c.atTheTop ? 0 : StartedReader().MaxScroll());
        EXPECT_EQ(SavedText(), c.stored);
        // The first row shown is the row at that offset.
        TextLayer& text = StartedReader().GetTextLayer();
        EXPECT_EQ(text.Cell(text.FirstVisible()).Top(), c.atTheTop ? text.Cell(0).Top() : offset);
    }
}

TEST(StartUp, TextThatIsNoNumberCountsAsNoSavedOffset) {
    EXPECT_EQ(StartWithSavedOffset(L"page nine"), 0);
    EXPECT_EQ(SavedText(), std::wstring(L"page nine"));
}

// The page has the cells that its text takes, whatever ends the lines, and
// it scrolls down to the top of the last of them.
TEST(StartUp, ThePageHasTheCellsOfItsTextAndScrollsToTheLastOne) {
    struct BookCase {
        const char* what;
        std::wstring text;  // empty: the started book
        unsigned cells;     // one per unit, without LFs, and one for each line that no CR closes
    };
    const BookCase cases[] = {
        {"the started book", L"", kStartedBookCells},
        // 5+1, the blank line 1, 15+1, two blank lines, 14+1; the empty line after the last LF none
        {"LF alone, with blank lines", L"Title\n\nThe first line.\n\n\nThe last line.\n", 40},
        // "Title\r" 6, "\r" 1, the blank line 1, "A line.\r" 8, the blank line 1, "Last words" 10+1
        {"blank lines of both ends, no end after the last line", L"Title\r\n\r\n\nA line.\r\n\nLast words", 28},
    };
    ReaderWindow& reader = StartedReader();
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ScratchFolder> folder;
        if (!c.text.empty()) {
            folder = std::make_unique<ScratchFolder>();
            ASSERT_TRUE(folder->Ready());
            ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(c.text)));
        }
        StartWithSavedOffset(L"999999999");
        TextLayer& text = reader.GetTextLayer();
        EXPECT_EQ(text.CellCount(), c.cells);
        EXPECT_EQ(reader.MaxScroll(), text.Cell(text.CellCount() - 1).Top());
        EXPECT_EQ(reader.ScrollOffset(), reader.MaxScroll());
    }
    StartWithSavedOffset(nullptr);  // the started book again
}

// A book that cannot be read into memory leaves the page empty; the position
// saved for it is not lost to the empty page.
TEST(StartUp, ABookThatCannotBeLoadedKeepsTheSavedOffset) {
    ReaderWindow& reader = StartedReader();
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"5000", L"quillor.ini");
    {
        FailingAllocations failing(1);  // the book's text buffer
        reader.Start();
    }
    PumpMessages();
    EXPECT_EQ(SavedScrollOffset(), 5000);
    reader.Start();  // the book again, for the tests that follow
    PumpMessages();
    EXPECT_EQ(reader.ScrollOffset(), 5000);
}

// While the page stands in for the book (the message of a missing "book.txt"
// or of one that is not UTF-16 text, or nothing when the book cannot be
// loaded or its file holds no character but line ends, blanks and NULs, as a
// failed copy leaves it), the saved place is neither taken nor overwritten:
// not at start-up and not by any scrolling; the next start with the book
// opens there. One character among the blanks makes the file a book again.
TEST(StartUp, APageThatStandsInForTheBookLeavesTheSavedPlaceAlone) {
    struct Case {
        const char* what;
        std::optional<std::string> bookBytes;  // in a folder of its own; none: no "book.txt" there
        bool inTheBooksFolder;                 // the book itself, with its text buffer failing
    };
    std::wstring blankLines;
    for (int i = 0; i < 12; ++i) blankLines += L"\r\n";
    const std::wstring nuls(300, L'\0');
    const Case cases[] = {
        {"no book.txt", std::nullopt, false},
        {"a book.txt that is not UTF-16 text", "\xEF\xBB\xBFMarrowgate Nine\r\nThe first line.\r\n", false},
        {"a book that cannot be loaded", std::nullopt, true},
        {"a book.txt of no bytes", "", false},
        {"a book.txt of the byte-order mark alone", "\xFF\xFE", false},
        {"a book.txt of nothing but LFs", Utf16Bytes(L"\n\n"), false},
        {"a book.txt of twelve blank lines ended by CR LF", Utf16Bytes(blankLines), false},
        {"a book.txt of a lone CR", Utf16Bytes(L"\r"), false},
        {"a book.txt of spaces, tabs and line ends", Utf16Bytes(L"  \t\r\n\t \n \r\n\t\t  " + blankLines), false},
        {"a book.txt of NULs", Utf16Bytes(nuls), false},
        {"a book.txt of NULs without the byte-order mark", Utf16Bytes(nuls, false), false},
        {"a book.txt of NULs among blanks and line ends", Utf16Bytes(nuls + L" \t\r\n" + nuls + blankLines), false},
    };
    ReaderWindow& reader = StartedReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"59668", L"quillor.ini");
        {
            std::unique_ptr<ScratchFolder> elsewhere;
            if (!c.inTheBooksFolder) elsewhere = std::make_unique<ScratchFolder>();
            if (c.bookBytes) {
                ASSERT_TRUE(ScratchFolder::Write(L"book.txt", *c.bookBytes));
            }
            {
                std::unique_ptr<FailingAllocations> failing;
                if (c.inTheBooksFolder) failing = std::make_unique<FailingAllocations>(1);  // the book's text buffer
                reader.Start();
            }
            PumpMessages();
            EXPECT_EQ(reader.ScrollOffset(), 0);
            EXPECT_EQ(SavedScrollOffset(), 59668) << "start-up";
            for (WPARAM key : {VK_NEXT, VK_DOWN, VK_PRIOR}) SendMessage(reader.Hwnd(), WM_KEYDOWN, key, 0);
            SendMessage(reader.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
            SendMessage(reader.Hwnd(), WM_VSCROLL, SB_PAGEDOWN, 0);
            SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_CHAPTER_FIRST + 9, 0), 0);
            reader.ScrollDown(77, 1);
            EXPECT_EQ(SavedScrollOffset(), 59668) << "scrolling";
        }
        reader.Start();  // the book again
        PumpMessages();
        EXPECT_EQ(reader.ScrollOffset(), std::min(59668, reader.MaxScroll()));
        EXPECT_EQ(SavedScrollOffset(), reader.ScrollOffset());
    }
    {
        // The saved place lies beyond this book: it opens at its last row,
        // the character's, and keeps the place; the reader's step writes.
        WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"59668", L"quillor.ini");
        ScratchFolder elsewhere;
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(nuls + blankLines + L" \t.\r\n")));
        reader.Start();
        PumpMessages();
        EXPECT_GT(reader.MaxScroll(), 0);
        EXPECT_EQ(reader.ScrollOffset(), reader.MaxScroll()) << "one character among blanks";
        EXPECT_EQ(SavedScrollOffset(), 59668) << "one character among blanks";
        SendMessage(reader.Hwnd(), WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(SavedScrollOffset(), reader.MaxScroll() - 20) << "one character among blanks";
    }
    reader.Start();  // the book again
    PumpMessages();
}

// A book shorter than the saved place (another file in its place for a run,
// or the book half copied) opens at its last row and leaves the place to the
// whole book, which opens there again. The reader's first step of any kind
// writes the place that it reaches.
TEST(StartUp, ABookShorterThanTheSavedPlaceOpensAtItsEndAndKeepsThePlace) {
    const struct {
        const char* what;
        std::string bytes;
    } books[] = {
        {"no-break spaces", Utf16Bytes(std::wstring(3000, L'\u00A0'))},
        {"ideographic spaces", Utf16Bytes(std::wstring(3000, L'\u3000'))},
        {"three short lines", Utf16Bytes(L"Marrowgate Nine\r\nOne.\r\nTwo.\r\n")},
        {"the byte-order mark and random bytes", MarkAndRandomBytes(4000)},
    };
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
    } steps[] = {
        {"Page Down key", WM_KEYDOWN, VK_NEXT},
        {"Up key", WM_KEYDOWN, VK_UP},
        {"wheel away", WM_MOUSEWHEEL, MAKEWPARAM(0, 120)},
        {"scroll bar page up", WM_VSCROLL, SB_PAGEUP},
        {"chapter 1", WM_COMMAND, MAKEWPARAM(IDM_CHAPTER_FIRST, 0)},
    };
    ReaderWindow& reader = StartedReader();
    for (const auto& book : books) {
        ScratchFolder elsewhere;
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", book.bytes));
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << book.what << ", " << step.what);
            WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"50000", L"quillor.ini");
            reader.Start();
            PumpMessages();
            TextLayer& text = reader.GetTextLayer();
            ASSERT_GT(text.CellCount(), 0u) << "the book counts as empty";
            EXPECT_GT(reader.MaxScroll(), 0);
            EXPECT_LT(reader.MaxScroll(), 50000);
            EXPECT_EQ(reader.ScrollOffset(), reader.MaxScroll());
            EXPECT_EQ(text.Cell(text.FirstVisible()).Top(), reader.MaxScroll()) << "the last row is not the first shown";
            EXPECT_EQ(SavedText(), std::wstring(L"50000")) << "start-up";
            SendMessage(reader.Hwnd(), step.message, step.wParam, 0);
            EXPECT_EQ(SavedScrollOffset(), reader.ScrollOffset()) << "the step";
        }
    }
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"50000", L"quillor.ini");
    reader.Start();  // the whole book again
    PumpMessages();
    EXPECT_EQ(reader.ScrollOffset(), 50000);
    EXPECT_EQ(SavedScrollOffset(), 50000);
}

namespace {
// Every cell of the page: its unit and its box.
std::vector<std::array<int, 5>> PageCells(ReaderWindow& reader) {
    std::vector<std::array<int, 5>> cells;
    TextLayer& text = reader.GetTextLayer();
    for (unsigned i = 0; i < text.CellCount(); ++i) {
        const CharCell& cell = text.Cell(i);
        cells.push_back({static_cast<int>(cell.Unit()), cell.Left(), cell.Top(), cell.Right(), cell.Bottom()});
    }
    return cells;
}
}  // namespace

// Start-up loads the book and reads the cover pictures on a worker and hands
// them over; the page must be the one that loading on the window's own
// thread gives.
TEST(StartUp, TheBookLoadedOnTheWorkerGivesTheSamePage) {
    ReaderWindow& reader = StartedReader();
    ASSERT_TRUE(WriteBitmapFile(L"mrgn_1.bmp", 60, 40, RGB(200, 10, 10)));
    ASSERT_TRUE(WriteBitmapFile(L"mrgn_3.bmp", 70, 30, RGB(10, 200, 10)));
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"5000", L"quillor.ini");
    reader.Start();
    const auto here = PageCells(reader);
    const int offsetHere = reader.ScrollOffset();
    struct Placed {
        int y, x, width;
        bool operator==(const Placed& o) const { return y == o.y && x == o.x && width == o.width; }
    };
    const auto pictures = [&reader] {
        std::vector<Placed> placed;
        for (unsigned i = 0; i < reader.PictureCount(); ++i) {
            const Picture& picture = reader.GetPictureLayer().PictureAt(i);
            BITMAP info = {};
            const bool has = picture.bitmap && GetObject(picture.bitmap.Get(), sizeof(info), &info) != 0;
            placed.push_back({picture.y, picture.x, has ? static_cast<int>(info.bmWidth) : -1});
        }
        return placed;
    };
    const auto picturesHere = pictures();
    ASSERT_EQ(picturesHere.size(), 2u);
    EXPECT_EQ(picturesHere[1].width, 70);

    {
        BookPreload preload(GetModuleHandle(nullptr), reader);
        CharCellArray cells;
        const bool loaded = preload.Finish(cells, reader.GetPictureLayer());
        EXPECT_TRUE(loaded);
        EXPECT_EQ(cells.count, kStartedBookCells);
        // Gone before the layout: the pictures it places are the ones read ahead.
        EXPECT_TRUE(DeleteFileW(L"mrgn_1.bmp") && DeleteFileW(L"mrgn_3.bmp"));
        reader.StartLoaded(loaded, &cells);
    }
    EXPECT_EQ(reader.GetTextLayer().CellCount(), here.size());
    EXPECT_TRUE(PageCells(reader) == here) << "the page differs";
    EXPECT_TRUE(pictures() == picturesHere) << "the pictures differ";
    EXPECT_EQ(reader.ScrollOffset(), offsetHere);
    reader.Start();  // without the pictures again, for the tests that follow
    EXPECT_EQ(pictures()[0].width, -1) << "a picture read ahead once is not taken twice";
    PumpMessages();
}
