// Loading "book.txt" into lines and word spans, whatever the file holds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DocumentViews.h"
#include "FailingAllocations.h"
#include "ScratchFolder.h"
#include "document/BookLoader.h"
#include "document/ReadPassHook.h"

namespace {

const std::wstring kMissingBookMessage =
    L"Error - the file book.txt is not found. Please check that all necessary files are in the same "
    L"directory with the file Quilloras.exe.  ";

struct ExpectedLine {
    std::wstring text;
    std::vector<Span> spans;  // every element of the line's word array
};

struct BookCase {
    const char* name;
    std::string bytes;
    std::vector<ExpectedLine> lines;
};

std::string Bytes(const char* raw, size_t size) { return std::string(raw, size); }

// Has `loader` load a "book.txt" that holds `bytes` (no file at all for
// null) from a folder of its own.
void LoadBookWith(BookLoader& loader, const std::string* bytes, LineTable& lines) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    if (bytes) {
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", *bytes));
    }
    ASSERT_TRUE(loader.LoadBookText(lines));
}

void LoadBook(const std::string* bytes, LineTable& lines) {
    BookLoader loader;
    LoadBookWith(loader, bytes, lines);
}

const std::wstring kOddUnits(L"\0\x1A\xD800 \xDC00\x041A\r\n", 8);

std::vector<BookCase> BookCases() {
    return {
        {"FourLineExample", Utf16Bytes(L"Hello world\r\n\r\na  b\r\n"),
         {{L"Hello world\r", {{0, 5}, {6, 5}}}, {L"\r", {{0, 0}}}, {L"a  b\r", {{0, 1}, {2, 0}, {3, 1}}}, {L"", {}}}},
        {"EmptyFile", "", {{L"", {}}}},
        {"MarkOnly", Utf16Bytes(L""), {{L"", {}}}},
        {"OddByteCount", Utf16Bytes(L"ab") + "A", {{L"ab", {{0, 2}}}}},
        // Lines ended by LF alone keep their last character in their last word.
        {"LineFeedOnly", Utf16Bytes(L"ab\ncd\n"), {{L"ab", {{0, 2}}}, {L"cd", {{0, 2}}}, {L"", {}}}},
        {"LineFeedOnlyWithWords", Utf16Bytes(L"one two\nthree"), {{L"one two", {{0, 3}, {4, 3}}}, {L"three", {{0, 5}}}}},
        {"LineFeedOnlyEndingInSpace", Utf16Bytes(L"ab \ncd"), {{L"ab ", {{0, 2}, {0, 0}}}, {L"cd", {{0, 2}}}}},
        {"CarriageReturnOnly", Utf16Bytes(L"a b\rc\r"), {{L"a b\rc\r", {{0, 1}, {2, 3}}}}},
        {"LastLineWithoutLineEnd", Utf16Bytes(L"A\r\nB"), {{L"A\r", {{0, 1}}}, {L"B", {{0, 1}}}}},
        {"MixedLineEnds", Utf16Bytes(L"cr lf\r\nlf only\nlast"),
         {{L"cr lf\r", {{0, 2}, {3, 2}}}, {L"lf only", {{0, 2}, {3, 4}}}, {L"last", {{0, 4}}}}},
        {"LeadingLineFeed", Utf16Bytes(L"\nx"), {{L"", {{0, 0}}}, {L"x", {{0, 1}}}}},
        {"LastUnitIsSpace", Utf16Bytes(L"a "), {{L"a ", {{0, 1}, {0, 0}}}}},
        {"NulSubstituteAndUnpairedSurrogates", Utf16Bytes(kOddUnits),
         {{kOddUnits.substr(0, 7), {{0, 3}, {4, 2}}}, {L"", {}}}},
        // Units whose bytes look like CR, LF or end-of-file (U+041A holds
        // 0x1A) must survive: only a whole LF unit ends a line.
        {"UnitsWithLineEndBytes", Utf16Bytes(L"\x041A\x010A\x0D0A \x0A0D\r\n"),
         {{L"\x041A\x010A\x0D0A \x0A0D\r", {{0, 3}, {4, 1}}}, {L"", {}}}},
    };
}

void PrintTo(const BookCase& c, std::ostream* os) { *os << c.name; }

const std::wstring kNotUtf16Message =
    L"Error - the file book.txt is not Unicode text. It must be saved as UTF-16 (little-endian) text that "
    L"begins with its byte-order mark.";

class BookTextCase : public ::testing::TestWithParam<BookCase> {};

TEST_P(BookTextCase, GivesTheseLinesAndSpans) {
    const BookCase& bookCase = GetParam();
    LineTable lines;
    ASSERT_NO_FATAL_FAILURE(LoadBook(&bookCase.bytes, lines));

    ASSERT_EQ(bookCase.lines.size(), lines.count);
    for (unsigned i = 0; i < lines.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bookCase.lines[i].text, UnitsOf(lines.At(i).Text()));
        EXPECT_EQ(bookCase.lines[i].spans, SpansOf(lines.At(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(BookFiles, BookTextCase, ::testing::ValuesIn(BookCases()),
                         [](const ::testing::TestParamInfo<BookCase>& info) { return info.param.name; });

// A file that is not UTF-16 text with its mark shows, as a one-line book,
// what the file must be: none of its bytes are taken for characters.
struct ForeignCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class NotUtf16Book : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(NotUtf16Book, ShowsWhatTheFileMustBe) {
    LineTable lines;
    ASSERT_NO_FATAL_FAILURE(LoadBook(&GetParam().bytes, lines));

    ASSERT_EQ(1u, lines.count);
    const TextLine& line = lines.At(0);
    EXPECT_EQ(kNotUtf16Message, UnitsOf(line.Text()));
    // Its words are the message's words: every unit but the spaces is in one.
    std::wstring words;
    for (const Span& span : SpansOf(line)) words += kNotUtf16Message.substr(span.first, span.second) + L" ";
    EXPECT_EQ(kNotUtf16Message + L" ", words);
}

INSTANTIATE_TEST_SUITE_P(
    BookFiles, NotUtf16Book,
    ::testing::Values(
        // Without a mark the first character would be taken for one.
        ForeignCase{"Utf16WithoutMark", Utf16Bytes(L"Hi there\r\n", false)},
        // Read with swapped bytes it would be one line of garbage.
        ForeignCase{"BigEndian", Bytes("\xFE\xFF\x00H\x00i\x00\r\x00\n", 10)},
        ForeignCase{"Utf8WithMark", "\xEF\xBB\xBFHello world\r\n"},
        ForeignCase{"Utf8WithoutMark", "Caf\xC3\xA9 and \xD0\x9A\xD0\xBE\r\n"},
        ForeignCase{"EightBitText", "\xCA\xEE\xF2 and a cat\r\n"},
        ForeignCase{"HalfAMark", "\xFF"},
        // One byte of the mark in its place is no mark, whichever byte it is:
        // text without a mark that begins with U+00FF or U+FE50, and the
        // mark's bytes doubled.
        ForeignCase{"MarksFirstByteThenANul", Utf16Bytes(L"\u00FF and a cat\r\n", false)},
        ForeignCase{"MarksFirstByteTwice", Bytes("\xFF\xFF\x00H\x00i", 6)},
        ForeignCase{"MarksSecondByteAfterAnother", Utf16Bytes(L"\uFE50 and a cat\r\n", false)},
        ForeignCase{"MarksSecondByteTwice", Bytes("\xFE\xFE\x00H\x00i", 6)}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return info.param.name; });

// The units after the mark, as the loader is to see them.
std::wstring UnitsAfterMark(const std::string& bytes) {
    std::wstring units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        units += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

TEST(BookText, RandomBytesSplitIntoLinesThatRebuildTheText) {
    unsigned seed = 12345;
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
    for (unsigned round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = "\xFF\xFE";
        const unsigned size = next() % 3000 + round % 2;
        for (unsigned i = 0; i < size; ++i) {
            // Plenty of LFs and spaces, so lines and words get cut often.
            unsigned r = next() >> 16;
            bytes += static_cast<char>(r % 7 == 0 ? '\n' : r % 7 == 1 ? ' ' : r % 7 == 2 ? 0 : r & 0xFF);
        }
        LineTable lines;
        ASSERT_NO_FATAL_FAILURE(LoadBook(&bytes, lines));

        std::wstring rebuilt;
        for (unsigned i = 0; i < lines.count; ++i) {
            if (i > 0) rebuilt += L'\n';
            const TextLine& line = lines.At(i);
            rebuilt += UnitsOf(line.Text());
            unsigned end = 0;
            std::vector<bool> inWord(line.Text().count, false);
            for (const Span& span : SpansOf(line)) {
                if (span.second == 0) continue;
                EXPECT_LE(end, span.first) << "line " << i;
                EXPECT_LE(span.first + span.second, line.Text().count) << "line " << i;
                end = span.first + span.second;
                for (unsigned k = span.first; k < end && k < inWord.size(); ++k) inWord[k] = true;
            }
            // Every character is in a word: only the spaces and the CR of a
            // line's CR LF end are left out.
            for (unsigned k = 0; k < inWord.size(); ++k) {
                const wchar_t unit = line.Text().At(k);
                const bool closing = unit == L' ' || (unit == L'\r' && k + 1 == inWord.size());
                EXPECT_EQ(!closing, inWord[k]) << "line " << i << " unit " << k;
            }
        }
        EXPECT_EQ(UnitsAfterMark(bytes), rebuilt);
    }
}

TEST(BookText, LineOfAMillionUnits) {
    std::wstring text;
    for (unsigned i = 0; i < 200000; ++i) text += L"word ";
    const std::string bytes = Utf16Bytes(text + L"\r\nend\r\n");
    LineTable lines;
    ASSERT_NO_FATAL_FAILURE(LoadBook(&bytes, lines));

    ASSERT_EQ(3u, lines.count);
    const TextLine& longLine = lines.At(0);
    EXPECT_EQ(text + L"\r", UnitsOf(longLine.Text()));
    ASSERT_EQ(200001u, longLine.Words().count);
    EXPECT_EQ(Span(0, 4), SpansOf(longLine).front());
    EXPECT_EQ(Span(999995, 4), SpansOf(longLine)[199999]);
    EXPECT_EQ(Span(1000000, 0), SpansOf(longLine).back());
    EXPECT_EQ(L"end\r", UnitsOf(lines.At(1).Text()));
}

TEST(BookText, MissingFileBecomesTheMessageAsOneLine) {
    LineTable lines;
    ASSERT_NO_FATAL_FAILURE(LoadBook(nullptr, lines));

    ASSERT_EQ(1u, lines.count);
    const TextLine& line = lines.At(0);
    EXPECT_EQ(kMissingBookMessage, UnitsOf(line.Text()));

    // Every space closes one word; the second trailing space closes an empty
    // one, and the last element of the word array keeps its default span.
    const std::vector<std::wstring> words = {
        L"Error", L"-", L"the", L"file", L"book.txt", L"is", L"not", L"found.", L"Please", L"check",
        L"that", L"all", L"necessary", L"files", L"are", L"in", L"the", L"same", L"directory", L"with",
        L"the", L"file", L"Quilloras.exe.", L""};
    std::vector<Span> spans = SpansOf(line);
    ASSERT_EQ(words.size() + 1, spans.size());
    for (size_t k = 0; k < words.size(); ++k)
        EXPECT_EQ(words[k], kMissingBookMessage.substr(spans[k].first, spans[k].second)) << "word " << k;
    EXPECT_EQ(kMissingBookMessage.size() - 1, spans[words.size() - 1].first);
    EXPECT_EQ(0u, spans.back().second);
}

// Only a file that holds a character is the book, with a reading place of
// its own: line ends, blanks (space and tab) and NULs are what a failed copy
// leaves, and a file of nothing else is as empty as one of no bytes. A
// message that stands in for the book is not the book either.
TEST(BookText, HoldsTheBookOnlyWithACharacterBesideLineEndsBlanksAndNuls) {
    struct HoldsCase {
        const char* what;
        std::optional<std::string> bytes;  // none: no "book.txt"
        bool holdsTheBook;
    };
    const std::wstring nuls(40, L'\0');
    const HoldsCase cases[] = {
        {"no book.txt", std::nullopt, false},
        {"a book.txt that is not UTF-16 text", "\xEF\xBB\xBF" "A book\r\n", false},
        {"no bytes", "", false},
        {"the byte-order mark alone", Utf16Bytes(L""), false},
        {"the byte-order mark and half a unit", Utf16Bytes(L"") + "A", false},
        {"LFs", Utf16Bytes(L"\n\n\n"), false},
        {"blank lines ended by CR LF", Utf16Bytes(L"\r\n\r\n\r\n"), false},
        {"a lone CR", Utf16Bytes(L"\r"), false},
        {"spaces and tabs without a line end", Utf16Bytes(L" \t  \t"), false},
        {"NULs", Utf16Bytes(nuls), false},
        {"NULs without the byte-order mark", Utf16Bytes(nuls, false), false},
        {"NULs among blanks and both line ends", Utf16Bytes(nuls + L" \t\r\n" + nuls + L"\n\t"), false},
        {"a letter among blanks and line ends", Utf16Bytes(L" \t\r\nx\r\n \t"), true},
        {"a character before NULs", Utf16Bytes(L"." + nuls), true},
        {"a character as the last unit", Utf16Bytes(nuls + L"\r\n\n \t\x0416"), true},
        {"a no-break space, which is no blank", Utf16Bytes(L"\r\n\xA0\r\n"), true},
        // Only whole units count: these are made of blank and line-end bytes.
        {"units whose bytes are blanks and line ends", Utf16Bytes(L"\r\n\x0A20\x0900\x0D0A\r\n"), true},
    };
    for (const HoldsCase& c : cases) {
        SCOPED_TRACE(c.what);
        BookLoader loader;
        LineTable lines;
        ASSERT_NO_FATAL_FAILURE(LoadBookWith(loader, c.bytes ? &*c.bytes : nullptr, lines));
        EXPECT_EQ(c.holdsTheBook, loader.HoldsTheBook());
    }
}

TEST(BookText, LineSeparatorIsLineFeed) {
    BookLoader loader;
    EXPECT_EQ(L'\n', loader.LineSeparator());
}

TEST(BookText, FileExistsOnlyForAFileThatOpens) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", ""));
    BookLoader loader;
    EXPECT_TRUE(loader.FileExists(TEXT("book.txt")));
    EXPECT_FALSE(loader.FileExists(TEXT("book_t1.txt")));
}

// --- The two passes of ReadUtf16File -------------------------------------

// What an out-buffer holds before the read; the read must replace it. Long
// enough to be read as any of the texts below, and unlike all of them.
const unsigned kStaleUnits = 16;
void MakeStale(UnitBuffer& buffer) {
    ASSERT_TRUE(buffer.Allocate(kStaleUnits));
    for (unsigned i = 0; i < kStaleUnits; ++i) buffer[i] = L'#';
}

struct ChangeCase {
    const char* name;
    std::wstring before;
    bool removeBetween;
    std::string after;
    TextFileRead read;
    std::wstring units;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

void ReplaceBookBetweenPasses(void* context) {
    const ChangeCase& change = *static_cast<const ChangeCase*>(context);
    if (change.removeBetween) {
        ScratchFolder::Remove(L"book.txt");
    } else {
        ScratchFolder::Write(L"book.txt", change.after);
    }
}

class FileChangedBetweenPasses : public ::testing::TestWithParam<ChangeCase> {
protected:
    void TearDown() override { ReadPassHook::Set(nullptr, nullptr); }
};

TEST_P(FileChangedBetweenPasses, ReportsWhatTheSecondPassRead) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    const ChangeCase& change = GetParam();
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(change.before)));
    ReadPassHook::Set(&ReplaceBookBetweenPasses, const_cast<ChangeCase*>(&change));

    BookLoader loader;
    UnitBuffer buffer;
    MakeStale(buffer);
    unsigned count = 12345;
    EXPECT_EQ(change.read, loader.ReadUtf16File(buffer, TEXT("book.txt"), count));

    ASSERT_EQ(change.units.size(), count);
    if (count == 0) {
        EXPECT_EQ(nullptr, buffer.Get());
    } else {
        ASSERT_NE(nullptr, buffer.Get());
        EXPECT_EQ(change.units, std::wstring(buffer.Get(), count));
    }
}

INSTANTIATE_TEST_SUITE_P(
    BookFiles, FileChangedBetweenPasses,
    ::testing::Values(ChangeCase{"Shrank", L"abcdef", false, Utf16Bytes(L"abc"), TextFileRead::Read, L"abc"},
                      ChangeCase{"Grew", L"abc", false, Utf16Bytes(L"abcdef"), TextFileRead::Read, L"abc"},
                      ChangeCase{"ShrankToMark", L"abc", false, Utf16Bytes(L""), TextFileRead::Read, L""},
                      ChangeCase{"ShrankToNothing", L"abc", false, "", TextFileRead::Read, L""},
                      ChangeCase{"AppearedWhenEmpty", L"", false, Utf16Bytes(L"abc"), TextFileRead::Read, L""},
                      ChangeCase{"LostItsMark", L"abc", false, Utf16Bytes(L"abc", false), TextFileRead::NotUtf16, L""},
                      ChangeCase{"Removed", L"abc", true, "", TextFileRead::CannotOpen, L""}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// --- Memory that cannot be had ----------------------------------------------

TEST(BookText, ReadWithoutMemoryGivesNoBufferAndNoCount) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(L"abc\r\n")));

    BookLoader loader;
    UnitBuffer buffer;
    MakeStale(buffer);
    unsigned count = 12345;
    {
        FailingAllocations failing(1);
        EXPECT_EQ(TextFileRead::OutOfMemory, loader.ReadUtf16File(buffer, TEXT("book.txt"), count));
    }
    EXPECT_EQ(nullptr, buffer.Get());
    EXPECT_EQ(0u, count);
}

// Each of these leaves the document empty: a book that is there but does not
// fit in memory is not reported missing, and without a line array nothing loads.
TEST(BookText, LoadsWithoutMemoryLeaveTheBookEmpty) {
    struct FailureCase {
        const char* what;
        bool bookPresent;
        unsigned skip;  // allocations had before the failing one
    };
    const FailureCase cases[] = {
        {"the book's text buffer", true, 0},
        {"the missing-file message's buffer", false, 0},
        {"the line array", true, 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        ASSERT_TRUE(folder.Ready());
        if (c.bookPresent) {
            ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(L"abc\r\n")));
        }

        BookLoader loader;
        LineTable lines;
        FailingAllocations failing(1, c.skip);
        EXPECT_FALSE(loader.LoadBookText(lines));
        EXPECT_EQ(0u, lines.count);
    }
}

TEST(BookText, LineWhoseTextOrSpansCannotBeStoredStaysWithoutSpans) {
    struct FailureCase {
        const char* what;
        unsigned skip;  // allocations had before the failing one
        std::wstring firstLine;
    };
    // The text buffer and the line array come first, then each line's text and word array.
    const FailureCase cases[] = {{"text of line 0", 2, L""}, {"word array of line 0", 3, L"ab cd\r"}};
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(L"ab cd\r\nef gh\r\n")));

        BookLoader loader;
        LineTable lines;
        {
            FailingAllocations failing(1, c.skip);
            ASSERT_TRUE(loader.LoadBookText(lines));
        }
        ASSERT_EQ(3u, lines.count);
        EXPECT_EQ(c.firstLine, UnitsOf(lines.At(0).Text()));
        EXPECT_EQ(0u, lines.At(0).Words().count);
        // No span was written into the fallback, which every bad index reads.
        EXPECT_EQ(0u, lines.At(0).Words().At(0).Length());
        EXPECT_EQ(L"ef gh\r", UnitsOf(lines.At(1).Text()));
        EXPECT_EQ((std::vector<Span>{{0, 2}, {3, 2}}), SpansOf(lines.At(1)));
    }
}

}  // namespace
