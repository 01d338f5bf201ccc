// The page as a reader sees it, in both variants: the laid-out book with its
// margins and justified rows, scrolling by every input with the position kept
// in "quillor.ini", the chapter jumps, the cover pictures, and the book that
// stands in for a missing "book.txt".
#include "resources/resource.h"
#include "../harness/SettingsFile.h"
#include "../support/TestSupport.h"
#include "tests/unit/Utf16Bytes.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

// On the 1280-pixel desktop the text stands between x 80 and x 1120.
const int kLeftMargin = 80;
const int kRowLimit = 1120;

bool Dark(const Rgb& c) { return c.r + c.g + c.b < 300; }

// One row of text on the screen: the rows of pixels that hold dark pixels,
// and the leftmost and rightmost dark pixel. Descenders can stand a few
// pixel rows below the rest of their row; rows of text are further apart.
struct Band {
    int top;
    int bottom;
    int left;
    int right;
};

std::vector<Band> TextBands(const Image& page) {
    const int kGlyphGap = 5;
    std::vector<Band> bands;
    for (int y = 0; y < page.Height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < page.Width(); ++x) {
            if (!Dark(page.At(x, y))) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) continue;
        if (bands.empty() || y - bands.back().bottom > kGlyphGap) bands.push_back(Band{y, y, left, right});
        Band& band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    }
    return bands;
}

int PixelsOf(const Image& page, const Rgb& colour, RECT* bounds) {
    RECT box = {page.Width(), page.Height(), -1, -1};
    int count = 0;
    for (int y = 0; y < page.Height(); ++y) {
        for (int x = 0; x < page.Width(); ++x) {
            if (page.At(x, y) != colour) continue;
            ++count;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    if (bounds) *bounds = box;
    return count;
}

std::wstring Repeated(const std::wstring& text, int times) {
    std::wstring repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// Line 0 of the sample book, as the title shows it (with the CR it keeps).
std::wstring FirstLine(const WorkFolder& folder) {
    std::string bytes;
    if (!folder.ReadFile(kBookFile, bytes) || bytes.size() < 2) return L"";
    std::wstring line;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const wchar_t unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit == L'\n') break;
        line += unit;
    }
    return line;
}

class Page : public ReaderTest {
protected:
    void StartWithBook(std::optional<int> savedOffset) {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(folder.AddSampleText());
        if (savedOffset) {
            ASSERT_TRUE(settings::SaveScrollOffset(*savedOffset));
        } else {
            ASSERT_TRUE(settings::Remove());
        }
        ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    }

    int Saved() { return settings::SavedScrollOffset().value_or(-99999); }

    // Ends a run as the user does, with Exit.
    static void Exit(ReaderSession& session) {
        ASSERT_TRUE(session.PostCommand(IDM_EXIT));
        ASSERT_TRUE(session.WaitForExit(2000).has_value());
    }

    // Puts the book back and starts the reader, which must open it at
    // `place`: the first Page Down goes on from there.
    void ExpectTheBookOpensAt(int place) {
        ASSERT_TRUE(folder.AddSampleText());
        ASSERT_TRUE(reader.StartReader(GetParam(), folder));
        ASSERT_TRUE(reader.SendKey(VK_NEXT));
        EXPECT_EQ(Saved(), place + 300) << "the book did not open at its place";
    }
};

TEST_P(Page, ShowsTheBookInJustifiedRowsBetweenTheMargins) {
    StartWithBook(std::nullopt);
    EXPECT_EQ(reader.Title(), FirstLine(folder));
    EXPECT_FALSE(settings::SavedScrollOffset().has_value()) << "opening the book wrote a place";
    const std::vector<Band> bands = TextBands(reader.Screenshot());
    ASSERT_GE(bands.size(), 20u) << "a maximized page holds many rows";
    int justified = 0, unindented = 0;
    for (const Band& band : bands) {
        EXPECT_GE(band.left, kLeftMargin - 1) << "row at y " << band.top;
        EXPECT_LE(band.right, kRowLimit + 1) << "row at y " << band.top;
        if (band.right >= kRowLimit - 10) ++justified;
        if (band.left <= kLeftMargin + 6) ++unindented;
    }
    // Most rows of prose are full rows, and they end on the row limit.
    EXPECT_GE(justified, static_cast<int>(bands.size()) / 2);
    EXPECT_GE(unindented, 5) << "continuation rows start at the margin";
    // The title is a line's first row: indented, two line heights down.
    EXPECT_GT(bands.front().left, kLeftMargin + 30);
    EXPECT_GT(bands.front().top, 30);
    EXPECT_LT(bands.front().top, 70);
}

TEST_P(Page, EveryScrollInputMovesThePageAndStoresTheOffset) {
    StartWithBook(3000);
    ASSERT_EQ(Saved(), 3000);
    struct Step {
        const char* name;
        std::function<bool()> input;
        int change;
    };
    const std::vector<Step> steps = {
        {"Page Down key", [&] { return reader.SendKey(VK_NEXT); }, 300},
        {"Page Up key", [&] { return reader.SendKey(VK_PRIOR); }, -300},
        {"Down key", [&] { return reader.SendKey(VK_DOWN); }, 20},
        {"Up key", [&] { return reader.SendKey(VK_UP); }, -20},
        {"typed double quote", [&] { return reader.TypeCharacter(L'"'); }, 300},
        {"typed exclamation mark", [&] { return reader.TypeCharacter(L'!'); }, -300},
        {"typed open parenthesis", [&] { return reader.TypeCharacter(L'('); }, 20},
        {"typed ampersand", [&] { return reader.TypeCharacter(L'&'); }, -20},
        {"wheel towards the reader", [&] { return reader.Wheel(-WHEEL_DELTA); }, 20},
        {"wheel away by two notches in one message", [&] { return reader.Wheel(2 * WHEEL_DELTA); }, -20},
        {"scroll bar line down", [&] { return reader.ScrollBar(SB_LINEDOWN); }, 20},
        {"scroll bar line up", [&] { return reader.ScrollBar(SB_LINEUP); }, -20},
        {"scroll bar page down", [&] { return reader.ScrollBar(SB_PAGEDOWN); }, 300},
        {"scroll bar page up", [&] { return reader.ScrollBar(SB_PAGEUP); }, -300},
        {"a letter key", [&] { return reader.SendKey('A'); }, 0},
    };
    int expected = 3000;
    for (const Step& step : steps) {
        ASSERT_TRUE(step.input()) << step.name;
        expected += step.change;
        EXPECT_EQ(Saved(), expected) << step.name;
    }
}

TEST_P(Page, DraggingTheScrollBoxScrollsAndReleasingItKeepsThePlace) {
    StartWithBook(6000);
    const auto bar = reader.VerticalScrollBar();
    ASSERT_TRUE(bar.has_value());
    const int position = bar->pos;
    ASSERT_GT(position, 0);
    ASSERT_TRUE(reader.ScrollBar(SB_THUMBTRACK, static_cast<WORD>(position + 4)));
    const int dragged = Saved();
    EXPECT_GT(dragged, 6000);
    EXPECT_EQ((dragged - 6000) % 4, 0) << "whole scroll-bar units";
    ASSERT_TRUE(reader.ScrollBar(SB_THUMBTRACK, static_cast<WORD>(position)));
    EXPECT_EQ(Saved(), 6000);
    ASSERT_TRUE(reader.ScrollBar(SB_THUMBPOSITION, static_cast<WORD>(position)));
    EXPECT_EQ(Saved(), 6000);
}

// The scroll bar's range is the client height; restoring the window and
// maximizing it again puts the box where the page stands each time, and a
// drag of the box moves the page down by whole units from there.
TEST_P(Page, TheScrollBoxStaysWithThePageThroughRestoreAndMaximize) {
    StartWithBook(100000);
    struct Phase {
        const char* what;
        WPARAM command;  // 0: as started
        bool maximized;
    };
    const Phase phases[] = {
        {"maximized", 0, true},
        {"restored, then made 1000 by 700 pixels", SC_RESTORE, false},
        {"maximized again", SC_MAXIMIZE, true},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        if (phase.command != 0) {
            ASSERT_TRUE(PostSystemCommand(reader.Window(), phase.command));
            ASSERT_TRUE(reader.WaitIdle());
        }
        if (phase.command == SC_RESTORE) {
            // As a user drags the frame's edge: the restored size is the
            // system's default, which may be a sliver.
            ASSERT_TRUE(SetWindowPos(reader.Window(), nullptr, 100, 100, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE));
            ASSERT_TRUE(reader.WaitIdle());
        }
        EXPECT_EQ(reader.IsMaximized(), phase.maximized);
        const RECT client = reader.ClientRectOnScreen();
        const auto bar = reader.VerticalScrollBar();
        ASSERT_TRUE(bar.has_value());
        EXPECT_EQ(bar->min, 0);
        EXPECT_EQ(bar->max, client.bottom - client.top);
        EXPECT_GT(bar->page, 0);
        const int offset = Saved();
        ASSERT_TRUE(reader.ScrollBar(SB_THUMBTRACK, static_cast<WORD>(bar->pos + 5)));
        const int moved = Saved() - offset;
        ASSERT_GT(moved, 0) << "dragging the box down moved the page up";
        EXPECT_EQ(moved % 5, 0) << "whole scroll-bar units";
        EXPECT_EQ(bar->pos, offset / (moved / 5)) << "the box is not where the page stands";
        ASSERT_TRUE(reader.ScrollBar(SB_THUMBTRACK, static_cast<WORD>(bar->pos)));
        EXPECT_EQ(Saved(), offset);
        ASSERT_TRUE(reader.ScrollBar(SB_THUMBPOSITION, static_cast<WORD>(bar->pos)));
    }
}

// A settings file that cannot be written: the reader opens at the place it
// holds and reads on as ever, and the file keeps that place and everything
// else it holds.
TEST_P(Page, ASettingsFileThatCannotBeWrittenCostsNothingElse) {
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(folder.AddSampleText());
    ASSERT_TRUE(settings::SaveScrollOffset(6000));
    ASSERT_TRUE(settings::Write(L"Other", L"Key", L"kept"));
    ASSERT_TRUE(settings::SetReadOnly(true));
    // Run as root, Wine writes a read-only file all the same; held open here
    // without write sharing, the file refuses every write as a read-only
    // file does for a user.
    struct Unwritable {
        HANDLE held = CreateFileW(settings::Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ~Unwritable() {
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
            (void)settings::SetReadOnly(false);
        }
    } unwritable;
    ASSERT_NE(unwritable.held, INVALID_HANDLE_VALUE);
    ASSERT_EQ(CreateFileW(settings::Path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE)
        << "the settings file can be written";
    ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    const Image atStart = reader.Screenshot();
    EXPECT_GE(TextBands(atStart).size(), 20u);
    ASSERT_TRUE(reader.SendKey(VK_NEXT));
    EXPECT_FALSE(reader.Screenshot() == atStart) << "the page did not move";
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST + 4));
    ASSERT_TRUE(reader.ScrollBar(SB_LINEDOWN));
    EXPECT_EQ(Saved(), 6000);
    EXPECT_EQ(settings::Read(L"Other", L"Key"), L"kept");
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    EXPECT_EQ(reader.WaitForExit(2000), std::optional<DWORD>(0u));

    ReaderSession again;
    ASSERT_TRUE(again.StartReader(GetParam(), folder));
    EXPECT_TRUE(again.Screenshot() == atStart) << "the next run does not open at the place the file holds";
}

TEST_P(Page, StopsAtTheTopAndAtTheLastRow) {
    StartWithBook(0);
    ASSERT_TRUE(reader.SendKey(VK_PRIOR));
    EXPECT_EQ(Saved(), 0);
    ASSERT_TRUE(reader.SendKey(VK_UP));
    EXPECT_EQ(Saved(), 0);
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    ASSERT_TRUE(reader.WaitForExit(2000).has_value());

    ReaderSession again;
    ASSERT_TRUE(settings::SaveScrollOffset(99999999));
    ASSERT_TRUE(again.StartReader(GetParam(), folder));
    EXPECT_EQ(Saved(), 99999999) << "opening wrote the place";
    const Image atStart = again.Screenshot();
    ASSERT_TRUE(again.SendKey(VK_NEXT));
    const int bottom = Saved();
    EXPECT_GT(bottom, 100000) << "the book is long";
    EXPECT_LT(bottom, 99999999);
    EXPECT_TRUE(again.Screenshot() == atStart) << "the book did not open at its last row";
    ASSERT_TRUE(again.SendKey(VK_PRIOR));
    EXPECT_EQ(Saved(), bottom - 300);
    ASSERT_TRUE(again.SendKey(VK_NEXT));
    EXPECT_EQ(Saved(), bottom);
    // At the last row only that row is left on the page.
    EXPECT_EQ(TextBands(again.Screenshot()).size(), 1u);
}

TEST_P(Page, ARestartOpensTheSamePageAtTheSavedOffset) {
    StartWithBook(0);
    ASSERT_TRUE(reader.SendKey(VK_NEXT, 40));
    ASSERT_TRUE(reader.SendKey(VK_DOWN, 3));
    const int offset = Saved();
    ASSERT_EQ(offset, 40 * 300 + 3 * 20);
    const Image before = reader.Screenshot();
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    ASSERT_TRUE(reader.WaitForExit(2000).has_value());

    ReaderSession again;
    ASSERT_TRUE(again.StartReader(GetParam(), folder));
    EXPECT_EQ(Saved(), offset);
    const Image after = again.Screenshot();
    EXPECT_TRUE(after == before) << "the page differs after a restart";
    EXPECT_GE(TextBands(after).size(), 20u);
}

// The bytes of a UTF-16 book with every CR LF line end made LF alone, as
// another editor may save it.
std::string WithLfAlone(const std::string& book) {
    std::string lfAlone;
    for (size_t i = 0; i + 1 < book.size(); i += 2) {
        const bool crLf = book.compare(i, 4, std::string("\r\0\n\0", 4)) == 0;
        if (!crLf) lfAlone.append(book, i, 2);
    }
    return lfAlone;
}

// After each jump the chapter's heading row stands at the top edge, whatever
// ends the book's lines: the chapters start at the same places.
TEST_P(Page, EveryChapterJumpPutsItsHeadingAtTheTop) {
    const auto visitEveryChapter = [this](ReaderSession& session) {
        std::vector<int> offsets;
        int previous = -1;
        for (WORD chapter = 0; chapter < 10; ++chapter) {
            SCOPED_TRACE(testing::Message() << "Chapter " << chapter + 1);
            if (!session.Command(static_cast<WORD>(IDM_CHAPTER_FIRST + chapter))) {
                ADD_FAILURE() << "the command was not handled";
                break;
            }
            const int offset = Saved();
            offsets.push_back(offset);
            EXPECT_GT(offset, previous);
            previous = offset;
            const std::vector<Band> bands = TextBands(session.Screenshot());
            if (bands.empty()) {
                ADD_FAILURE() << "no text on the page";
                continue;
            }
            EXPECT_LT(bands.front().top, 8) << "the heading's row is the first row";
            EXPECT_GT(bands.front().left, kLeftMargin + 30) << "a heading is a line's first row, indented";
            EXPECT_LT(bands.front().right, kLeftMargin + 600) << "a heading is short";
        }
        return offsets;
    };
    StartWithBook(0);
    const std::vector<int> crLf = visitEveryChapter(reader);
    // Chapter 1 starts two line heights below the document's top, not at 0.
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST));
    EXPECT_GT(Saved(), 30);
    EXPECT_LT(Saved(), 70);
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    ASSERT_TRUE(reader.WaitForExit(2000).has_value());

    SCOPED_TRACE("LF alone");
    std::string book;
    ASSERT_TRUE(folder.ReadFile(kBookFile, book));
    ASSERT_TRUE(folder.WriteFile(kBookFile, WithLfAlone(book)));
    ReaderSession lfAlone;
    ASSERT_TRUE(lfAlone.StartReader(GetParam(), folder));
    EXPECT_EQ(visitEveryChapter(lfAlone), crLf);
}

// The sample pictures each hold a 400 by 300 block of one colour at (100, 150).
TEST_P(Page, TheCoverPicturesStandAfterTheirLines) {
    StartWithBook(0);
    struct Cover {
        WORD chapterBelow;
        Rgb colour;
    } covers[] = {{IDM_CHAPTER_FIRST + 5, Rgb{200, 74, 38}}, {IDM_CHAPTER_FIRST + 9, Rgb{46, 79, 181}}};
    for (const Cover& cover : covers) {
        SCOPED_TRACE(Describe(cover.colour));
        ASSERT_TRUE(reader.Command(cover.chapterBelow));
        RECT block = {};
        int found = 0;
        for (int page = 0; page < 60 && found == 0; ++page) {
            ASSERT_TRUE(reader.SendKey(VK_PRIOR));
            found = PixelsOf(reader.Screenshot(), cover.colour, &block);
        }
        ASSERT_GT(found, 0) << "the picture never came into view";
        // Bring the whole block into view: it is 300 rows tall.
        while (block.bottom - block.top < 300 && block.top <= 0) {
            ASSERT_TRUE(reader.SendKey(VK_UP));
            found = PixelsOf(reader.Screenshot(), cover.colour, &block);
        }
        EXPECT_EQ(block.left, 300 + 100);
        EXPECT_EQ(block.right, 300 + 100 + 400);
        EXPECT_EQ(block.bottom - block.top, 300);
        EXPECT_EQ(found, 400 * 300);
    }
    // Chapter Ten's heading follows the second picture: 820 pixels below the
    // point where its line would have started, the picture 30 below that point.
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST + 9));
    ASSERT_TRUE(reader.SendKey(VK_PRIOR, 3));
    RECT block = {};
    ASSERT_EQ(PixelsOf(reader.Screenshot(), Rgb{46, 79, 181}, &block), 400 * 300);
    EXPECT_EQ(block.top, 900 - 820 + 30 + 150);
}

// The message is not the user's book: the place saved for the book is kept
// for the next start with it, whatever is done with the message.
TEST_P(Page, WithoutTheBookTheMessageStandsInItsPlace) {
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(settings::SaveScrollOffset(59668));
    ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    const std::wstring message =
        L"Error - the file book.txt is not found. Please check that all necessary files are in the same "
        L"directory with the file Quilloras.exe.  ";
    EXPECT_EQ(reader.Title(), message);
    const std::vector<Band> bands = TextBands(reader.Screenshot());
    ASSERT_GE(bands.size(), 1u);
    EXPECT_LE(bands.size(), 2u) << "the message is a one-line book";
    EXPECT_GT(bands.front().left, kLeftMargin + 30);
    EXPECT_EQ(Saved(), 59668);
    // Chapter jumps have nowhere to go but the top; nothing fails.
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST + 9));
    ASSERT_TRUE(reader.SendKey(VK_NEXT));
    ASSERT_TRUE(reader.Wheel(-WHEEL_DELTA));
    EXPECT_EQ(Saved(), 59668);
    ASSERT_TRUE(reader.PostCommand(IDM_EXIT));
    const auto code = reader.WaitForExit(2000);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0u);
}

// A "book.txt" that holds no character but line ends, blanks and NULs, as a
// failed copy or an interrupted download leaves it: a page without a word,
// and the place saved for the book is kept, so that the next start with the
// book opens there. One character among the blanks makes it a book again.
TEST_P(Page, AnEmptyBookKeepsThePlaceSavedForTheBook) {
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(settings::SaveScrollOffset(50000));
    const std::string nuls(600, '\0');
    const struct {
        const char* what;
        std::string bytes;
        // False where the page shows something all the same: the font's
        // boxes for tabs and NULs, or the message that a file without the
        // byte-order mark is not UTF-16 text.
        bool blankPage = true;
    } emptyBooks[] = {
        {"no bytes", ""},
        {"the byte-order mark alone", "\xFF\xFE"},
        {"twelve blank lines ended by CR LF", Utf16Bytes(Repeated(L"\r\n", 12))},
        {"a lone CR", Utf16Bytes(L"\r")},
        {"spaces, tabs and both line ends", Utf16Bytes(Repeated(L"  \t \r\n\t\n \r\n", 8) + L" \t"), false},
        {"NULs after the byte-order mark", "\xFF\xFE" + nuls, false},
        {"NULs without a byte-order mark", nuls, false},
        {"NULs among blanks and line ends", Utf16Bytes(Repeated(std::wstring(L"\0\0 \r\n\t\0\n", 8), 6)), false},
    };
    for (const auto& empty : emptyBooks) {
        SCOPED_TRACE(empty.what);
        ASSERT_TRUE(folder.WriteFile(kBookFile, empty.bytes));
        ReaderSession session;
        ASSERT_TRUE(session.StartReader(GetParam(), folder));
        if (empty.blankPage) {
            EXPECT_TRUE(TextBands(session.Screenshot()).empty()) << "the page shows a word";
        }
        EXPECT_EQ(Saved(), 50000) << "start-up";
        ASSERT_TRUE(session.SendKey(VK_NEXT));
        EXPECT_EQ(Saved(), 50000) << "Page Down";
        Exit(session);
    }
    ExpectTheBookOpensAt(50000);
}

// A "book.txt" shorter than the place saved for the book (another file in
// its place for a run, or the book half copied) opens at its last row, but
// opening it leaves the place to the book: the next start with the book
// opens there. The reader's first step writes the place it reaches.
TEST_P(Page, ABookShorterThanTheSavedPlaceOpensAtItsEndAndKeepsThePlace) {
    ASSERT_TRUE(folder.Ready());
    const struct {
        const char* what;
        std::string bytes;
        // Where the page shows a row at all: the last one alone, at the top.
        bool showsText;
    } books[] = {
        {"no-break spaces", Utf16Bytes(Repeated(std::wstring(40, L'\u00A0') + L"\r\n", 300)), false},
        {"ideographic spaces", Utf16Bytes(Repeated(std::wstring(40, L'\u3000') + L"\r\n", 300)), false},
        {"three short lines", Utf16Bytes(L"Marrowgate Nine\r\nThe first line.\r\nThe last line.\r\n"), true},
        {"the byte-order mark and random bytes", MarkAndRandomBytes(4000), true},
        {"sixty blank lines and a character", Utf16Bytes(Repeated(L" \t\r\n", 60) + L" \tx \r\n"), true},
    };
    for (const auto& book : books) {
        SCOPED_TRACE(book.what);
        ASSERT_TRUE(settings::SaveScrollOffset(50000));
        ASSERT_TRUE(folder.WriteFile(kBookFile, book.bytes));
        ReaderSession session;
        ASSERT_TRUE(session.StartReader(GetParam(), folder));
        EXPECT_EQ(Saved(), 50000) << "start-up";
        const Image atStart = session.Screenshot();
        const auto barAtStart = session.VerticalScrollBar();
        ASSERT_TRUE(barAtStart.has_value());
        if (book.showsText) {
            EXPECT_EQ(TextBands(atStart).size(), 1u) << "the last row alone";
        }
        // At the last row Page Down stays there, and writes the place.
        ASSERT_TRUE(session.SendKey(VK_NEXT));
        const int end = Saved();
        EXPECT_GT(end, 0) << "Page Down";
        EXPECT_LT(end, 50000) << "Page Down";
        EXPECT_TRUE(session.Screenshot() == atStart) << "the book did not open at its last row";
        const auto barAtEnd = session.VerticalScrollBar();
        ASSERT_TRUE(barAtEnd.has_value());
        EXPECT_EQ(barAtStart->pos, barAtEnd->pos) << "the book did not open at its last row";
        ASSERT_TRUE(session.SendKey(VK_PRIOR));
        EXPECT_EQ(Saved(), std::max(end - 300, 0)) << "Page Up";
        Exit(session);
    }
    // Opened and closed without a step, a short book leaves the book its place.
    ASSERT_TRUE(settings::SaveScrollOffset(50000));
    {
        ReaderSession session;
        ASSERT_TRUE(session.StartReader(GetParam(), folder));
        Exit(session);
    }
    ExpectTheBookOpensAt(50000);
}

// A "book.txt" saved by another editor as UTF-8: no page of garbage and no
// character lost to a mark that is not there, but a message in the book's
// place that says what the file must be.
TEST_P(Page, ABookThatIsNotUtf16TextSaysWhatItMustBe) {
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(settings::SaveScrollOffset(59668));
    ASSERT_TRUE(folder.WriteFile(kBookFile, "\xEF\xBB\xBFMarrowgate Nine\r\nThe first line of the book.\r\n"));
    ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    EXPECT_EQ(reader.Title(),
              L"Error - the file book.txt is not Unicode text. It must be saved as UTF-16 (little-endian) text "
              L"that begins with its byte-order mark.");
    const std::vector<Band> bands = TextBands(reader.Screenshot());
    ASSERT_GE(bands.size(), 1u);
    EXPECT_LE(bands.size(), 2u) << "the message is a one-line book";
    EXPECT_GT(bands.front().left, kLeftMargin + 30);
    ASSERT_TRUE(reader.SendKey(VK_NEXT));
    EXPECT_EQ(Saved(), 59668) << "the place saved for the book";
}

// The longest run of rows in which every pixel is the page's background.
struct BlankRun {
    int top = 0;
    int rows = 0;
};

BlankRun LongestBlankRun(const Image& page, const Rgb& background) {
    BlankRun longest, current;
    for (int y = 0; y < page.Height(); ++y) {
        const bool blank =
            page.Count(RECT{0, y, page.Width(), y + 1}, [&](const Rgb& c) { return c == background; }) == page.Width();
        if (!blank) {
            current = BlankRun{y + 1, 0};
            continue;
        }
        ++current.rows;
        if (current.rows > longest.rows) longest = current;
    }
    return longest;
}

// Damaged and hostile files beside a good book: a saved position that no
// reader writes, the first cover picture cut off halfway, and a translation
// file of tens of megabytes whose one record never ends. The book opens at
// its top, and the picture's place stays empty: no black block.
TEST_P(Page, DamagedFilesBesideTheBookStillShowItFromTheTop) {
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(folder.AddSamples({kBookFile, kSecondPicture}));
    std::string picture;
    ASSERT_TRUE(ReadWholeFile(JoinPath(SampleDir(), kFirstPicture), picture));
    picture.resize(picture.size() / 2);
    ASSERT_TRUE(folder.WriteFile(kFirstPicture, picture));
    std::string translation = Utf16Bytes(L"99999 0 1\r\n");
    translation.append(16u << 20, 'x');  // U+7878 again and again, and no LF
    ASSERT_TRUE(folder.WriteFile(kTranslationFile, translation));
    ASSERT_TRUE(settings::Write(kStartSection, kScrollKey, L"-2147483648"));

    ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    EXPECT_EQ(Saved(), std::numeric_limits<int>::min()) << "opening wrote the place";
    EXPECT_EQ(reader.Title(), FirstLine(folder));
    const auto bar = reader.VerticalScrollBar();
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->pos, 0);
    const std::vector<Band> bands = TextBands(reader.Screenshot());
    ASSERT_GE(bands.size(), 20u);
    EXPECT_GT(bands.front().top, 30) << "the first row of the book, two line heights down";
    EXPECT_LT(bands.front().top, 70);

    // The picture stands after a line above Chapter Six; the text leaves 650
    // pixels of room for it, so its empty place is a blank run of at least 600 rows.
    const Rgb background = FromColorRef(GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST + 5));
    BlankRun place;
    for (int page = 0; page < 60 && place.rows < 600; ++page) {
        ASSERT_TRUE(reader.SendKey(VK_PRIOR));
        place = LongestBlankRun(reader.Screenshot(), background);
    }
    EXPECT_GE(place.rows, 600) << "the damaged picture's place is not empty";
}

E2E_FOR_BOTH_VARIANTS(Page);

}  // namespace
}  // namespace e2e
