// Counting and parsing the translation files "book_t1.txt", "book_t2.txt", ...

#include <gtest/gtest.h>

#include <tchar.h>

#include <string>
#include <vector>

#include "DocumentViews.h"
#include "FailingAllocations.h"
#include "ScratchFolder.h"
#include "document/BookLoader.h"
#include "document/ReadPassHook.h"
#include "document/TranslationFileName.h"

namespace {

// Ten lines: "Line 0 text" CR to "Line 8 text" CR (12 units each), then the
// empty line after the last LF.
std::wstring BookText() {
    std::wstring text;
    for (int i = 0; i < 9; ++i) text += L"Line " + std::to_wstring(i) + L" text\r\n";
    return text;
}
const unsigned kBookLines = 10;
const unsigned kLineLength = 12;

struct ExpectedPhrase {
    unsigned line;
    std::wstring text;
    int first;
    int last;
    bool operator==(const ExpectedPhrase& o) const {
        return line == o.line && text == o.text && first == o.first && last == o.last;
    }
};

void PrintTo(const ExpectedPhrase& p, std::ostream* os) {
    *os << "{line " << p.line << ", \"" << ::testing::PrintToString(p.text) << "\", " << p.first << ".."
        << p.last << "}";
}

// Every phrase of one translation, line by line, in list order.
std::vector<ExpectedPhrase> PhrasesOf(LineTable& lines, unsigned translation) {
    std::vector<ExpectedPhrase> phrases;
    for (unsigned l = 0; l < lines.count; ++l) {
        PhraseList& list = lines.At(l).Translation(translation);
        for (unsigned k = 0; k < list.count; ++k) {
            const Phrase& phrase = list.At(k);
            phrases.push_back({l, UnitsOf(phrase), phrase.First(), phrase.Last()});
        }
    }
    return phrases;
}

// A scratch folder holding the ten-line book.
class TranslationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(BookText())));
    }
    void TearDown() override { ReadPassHook::Set(nullptr, nullptr); }

    bool Load() {
        if (!loader.LoadBookText(lines)) return false;
        loader.LoadTranslations(lines);
        return true;
    }

    ScratchFolder folder;
    BookLoader loader;
    LineTable lines;
};

// --- One translation file, record by record ---------------------------------

struct RecordCase {
    const char* name;
    std::wstring file;  // after the byte-order mark
    std::vector<ExpectedPhrase> phrases;
};

std::vector<RecordCase> RecordCases() {
    return {
        {"WellFormed", L"0 0 3\r\nZero\r\n0 5 5\r\nnull\r\n2 0 10\r\nTwo\r\n",
         {{0, L"Zero", 0, 3}, {0, L"null", 5, 5}, {2, L"Two", 0, 10}}},
        {"MarkOnly", L"", {}},
        {"FirstRecordOfLineSeven", L"7 1 2\r\nseven\r\n", {{7, L"seven", 1, 2}}},
        {"TextLineOnlyCrLf", L"1 0 3\r\n\r\n2 0 1\r\nx\r\n", {{1, L"", 0, 3}, {2, L"x", 0, 1}}},
        {"TextLineBareLf", L"1 2 3\r\n\n2 0 1\r\nx\r\n", {{1, L"", 0, 0}, {2, L"x", 0, 1}}},
        {"TextLineWithoutCr", L"1 0 3\r\nabc\n", {{1, L"ab", 0, 3}}},
        {"NoFinalLineEnd", L"1 0 3\r\nlast words", {{1, L"last words", 0, 3}}},
        {"HeaderAtTheEnd", L"1 0 3\r\n", {{1, L"", 0, 0}}},
        {"HeaderWithoutLineEnd", L"1 0 3", {{1, L"", 0, 0}}},
        {"AllRecordsOfLineZero", L"0 0 1\r\na\r\n0 2 3\r\nb\r\n0 4 5\r\nc\r\n",
         {{0, L"a", 0, 1}, {0, L"b", 2, 3}, {0, L"c", 4, 5}}},
        // Short headers read their missing numbers as 0 and never take them
        // from the text line, so the records after them stay in step.
        {"HeaderWithOneNumber", L"1\r\nshort\r\n1 2 4\r\nnext\r\n2 0 1\r\ntwo\r\n",
         {{1, L"short", 0, 0}, {1, L"next", 2, 4}, {2, L"two", 0, 1}}},
        {"HeaderOfOneNumberEndedByBareLf", L"1\nshort\r\n1 2 4\r\nnext\r\n",
         {{1, L"short", 0, 0}, {1, L"next", 2, 4}}},
        {"HeaderWithTwoNumbers", L"1 5\r\ndropped\r\n1 0\r\nzero\r\n1 3 4\r\nnext\r\n",
         {{1, L"zero", 0, 0}, {1, L"next", 3, 4}}},
        {"HeaderWithoutNumbers", L"\r\nempty header\r\n1 0 1\r\nx\r\n", {{0, L"empty header", 0, 0}, {1, L"x", 0, 1}}},
        {"CommaAndTabSeparators", L"1,2\t4\r\nsep\r\n", {{1, L"sep", 2, 4}}},
        {"TwoSpacesBetweenNumbers", L"1  2 4\r\nx\r\n2 0 1\r\ny\r\n", {{1, L"x", 0, 2}, {2, L"y", 0, 1}}},
        {"MoreAfterTheThirdNumber", L"1 2 4 9 9\r\nx\r\n2 0 1\r\ny\r\n", {{1, L"x", 2, 4}, {2, L"y", 0, 1}}},
        // Values wrap at 32 bits; a wrapped range that lands inside its line is kept.
        {"NumbersBeyond32Bits",
         L"4294967296 4294967297 4294967299\r\nwrapped\r\n1 0 4294967295\r\ndropped\r\n1 0 99999999999\r\ndropped\r\n",
         {{0, L"wrapped", 1, 3}}},
        {"LineBeyondTheBook", L"0 0 1\r\na\r\n10 0 1\r\nbeyond\r\n1 0 1\r\nb\r\n", {{0, L"a", 0, 1}}},
        {"LineNumberOfAllBitsSet", L"4294967295 0 1\r\nhuge\r\n1 0 1\r\nb\r\n", {}},
        {"RecordsOutOfLineOrder", L"2 0 1\r\ntwo\r\n1 0 1\r\none\r\n3 0 1\r\nthree\r\n", {{2, L"two", 0, 1}}},
        {"LineRepeatedAfterAnother", L"1 0 1\r\na\r\n2 0 1\r\nb\r\n1 2 3\r\nc\r\n3 0 1\r\nd\r\n",
         {{1, L"a", 0, 1}, {2, L"b", 0, 1}}},
        // A range that is not inside its line is dropped; the next record of
        // the line takes its place.
        {"FirstAfterLast", L"1 5 3\r\ndropped\r\n1 0 1\r\nkept\r\n", {{1, L"kept", 0, 1}}},
        {"LastAtTheLineLength", L"1 0 12\r\ndropped\r\n1 0 11\r\nkept\r\n1 11 11\r\nlast unit\r\n",
         {{1, L"kept", 0, 11}, {1, L"last unit", 11, 11}}},
        {"HugeFirstAndLast", L"1 4294967295 4294967295\r\ndropped\r\n1 2147483648 2147483649\r\ndropped\r\n", {}},
        {"RangeOnTheEmptyLastLine", L"9 0 0\r\nnothing to cover\r\n", {}},
        {"DroppedRecordsOnEveryLine", L"0 9 1\r\na\r\n1 0 99\r\nb\r\n2 0 1\r\nc\r\n", {{2, L"c", 0, 1}}},
    };
}

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class TranslationRecords : public TranslationFiles, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(TranslationRecords, GiveThesePhrases) {
    const RecordCase& records = GetParam();
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(records.file)));
    ASSERT_TRUE(Load());
    ASSERT_EQ(kBookLines, lines.count);
    ASSERT_EQ(1u, lines.TranslationCount());
    EXPECT_EQ(records.phrases, PhrasesOf(lines, 0));
}

INSTANTIATE_TEST_SUITE_P(TranslationFile, TranslationRecords, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// Whatever a file holds, no phrase may point outside its line: the page
// would otherwise outline, balloon or highlight the cells of another line.
TEST_F(TranslationFiles, NoPhraseOfAGarbledFileReachesOutsideItsLine) {
    unsigned seed = 777;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
    const wchar_t* separators[] = {L" ", L",", L"\t", L"  ", L"", L"\r", L"-"};
    const wchar_t* numbers[] = {L"0", L"1", L"11", L"12", L"13", L"4294967295", L"4294967296", L"99999999999", L""};
    for (unsigned round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::wstring file;
        unsigned line = 0;
        const unsigned records = next() % 40;
        for (unsigned r = 0; r < records; ++r) {
            line += next() % 3 == 0 ? 1 : 0;
            file += next() % 10 == 0 ? std::wstring(numbers[next() % 9]) : std::to_wstring(line);
            file += separators[next() % 7];
            file += next() % 2 ? std::wstring(numbers[next() % 9]) : std::to_wstring(next() % 14);
            file += separators[next() % 7];
            file += next() % 2 ? std::wstring(numbers[next() % 9]) : std::to_wstring(next() % 14);
            file += next() % 8 == 0 ? L"\n" : L"\r\n";
            file += std::wstring(next() % 6, L'x');
            file += next() % 8 == 0 ? L"\n" : L"\r\n";
        }
        if (next() % 2 && !file.empty()) file.resize(next() % file.size());
        ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(file)));

        LineTable fresh;
        ASSERT_TRUE(loader.LoadBookText(fresh));
        loader.LoadTranslations(fresh);
        for (const ExpectedPhrase& phrase : PhrasesOf(fresh, 0)) {
            EXPECT_LE(0, phrase.first) << "line " << phrase.line;
            EXPECT_LE(phrase.first, phrase.last) << "line " << phrase.line;
            EXPECT_LT(static_cast<unsigned>(phrase.last), fresh.At(phrase.line).Text().count)
                << "line " << phrase.line;
        }
    }
}

// --- Files that are not UTF-16 text ----------------------------------------

// A translation file without the byte-order mark is no UTF-16 text: it still
// counts as a translation, but none of its bytes become phrases.
TEST_F(TranslationFiles, AFileWithoutTheMarkLoadsNoPhrases) {
    struct ForeignFile {
        const char* what;
        std::string bytes;
    };
    const ForeignFile files[] = {
        {"UTF-16 without its mark", Utf16Bytes(L"1 0 3\r\nfirst\r\n", false)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "1 0 3\r\nfirst\r\n"},
        {"8-bit text", "1 0 3\r\n\xEF\xE5\xF0\xE2\xFB\xE9\r\n"},
        {"big-endian UTF-16", "\xFE\xFF" + Utf16Bytes(L"1 0 3\r\n", false)},
        // One byte of the mark in its place is no mark, whichever byte it is.
        {"the mark's first byte, then another", std::string("\xFF\x00", 2) + Utf16Bytes(L"1 0 3\r\nfirst\r\n", false)},
        {"the mark's first byte twice", "\xFF\xFF" + Utf16Bytes(L"1 0 3\r\nfirst\r\n", false)},
        {"the mark's second byte after another", "\x50\xFE" + Utf16Bytes(L"1 0 3\r\nfirst\r\n", false)},
        {"the mark's second byte twice", "\xFE\xFE" + Utf16Bytes(L"1 0 3\r\nfirst\r\n", false)},
    };
    for (const ForeignFile& file : files) {
        SCOPED_TRACE(file.what);
        ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", file.bytes));
        ASSERT_TRUE(ScratchFolder::Write(L"book_t2.txt", Utf16Bytes(L"1 4 5\r\nsecond\r\n")));
        LineTable fresh;
        ASSERT_TRUE(loader.LoadBookText(fresh));
        loader.LoadTranslations(fresh);
        ASSERT_EQ(2u, fresh.TranslationCount());
        EXPECT_TRUE(PhrasesOf(fresh, 0).empty());
        EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"second", 4, 5}}), PhrasesOf(fresh, 1));
    }
}

// --- Large files of any content ---------------------------------------------

// Each record is read once, however far ahead of the lines its line number
// lies: a file read again for every line of the book would hold the start for
// minutes with these files (twenty thousand lines times megabytes), while one
// pass over them takes a small fraction of a second. The bound is far above
// the one pass and far below the repeated reading.
class LargeTranslationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ready());
        std::wstring book;
        for (unsigned i = 0; i < kLines; ++i) book += L"Line " + std::to_wstring(i) + L" text\r\n";
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(book)));
        ASSERT_TRUE(loader.LoadBookText(lines));
        ASSERT_EQ(kLines + 1, lines.count);
    }

    // Loads the file and returns how long it took, in milliseconds.
    double LoadTimed(const std::wstring& file) {
        EXPECT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(file)));
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        loader.LoadTranslations(lines);
        QueryPerformanceCounter(&end);
        return static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    }

    static constexpr unsigned kLines = 20000;
    static constexpr size_t kEndless = 8u << 20;  // units: a 16 MB file
    static constexpr double kBoundMs = 5000;
    ScratchFolder folder;
    BookLoader loader;
    LineTable lines;
};

TEST_F(LargeTranslationFiles, OneEndlessRecordBeyondTheBook) {
    const double ms = LoadTimed(L"30000 0 1\r\n" + std::wstring(kEndless, L'x'));
    EXPECT_LT(ms, kBoundMs);
    EXPECT_TRUE(PhrasesOf(lines, 0).empty());
}

TEST_F(LargeTranslationFiles, OneEndlessRecordOfTheLastLine) {
    const double ms = LoadTimed(L"19999 0 3\r\n" + std::wstring(kEndless, L'x'));
    EXPECT_LT(ms, kBoundMs);
    const PhraseList& phrases = lines.At(19999).Translation(0);
    ASSERT_EQ(1u, phrases.count);
    EXPECT_EQ(kEndless, phrases.At(0).count);
    EXPECT_EQ(3, phrases.At(0).Last());
    EXPECT_EQ(1u, PhrasesOf(lines, 0).size());
}

// A run of nines wraps to the largest 32-bit number: a first character far
// beyond any line, so the record is dropped.
TEST_F(LargeTranslationFiles, ARunOfDigitsWithoutLineEnd) {
    const double ms = LoadTimed(L"19999 " + std::wstring(kEndless, L'9'));
    EXPECT_LT(ms, kBoundMs);
    EXPECT_TRUE(PhrasesOf(lines, 0).empty());
}

TEST_F(LargeTranslationFiles, AHundredThousandRecords) {
    std::wstring file;
    for (unsigned r = 0; r < 100000; ++r) file += std::to_wstring(r / 5) + L" 0 3\r\nphrase\r\n";
    const double ms = LoadTimed(file);
    EXPECT_LT(ms, kBoundMs);
    const std::vector<ExpectedPhrase> phrases = PhrasesOf(lines, 0);
    ASSERT_EQ(100000u, phrases.size());
    EXPECT_EQ((ExpectedPhrase{19999, L"phrase", 0, 3}), phrases.back());
}

// The first record names the last line and carries a long text; every record
// after it names an earlier line and is never matched.
TEST_F(LargeTranslationFiles, RecordsOutOfOrder) {
    std::wstring file = L"19999 0 3\r\n" + std::wstring(1u << 20, L'y') + L"\r\n";
    for (unsigned r = 0; r < 100000; ++r) file += std::to_wstring(r % 19999) + L" 0 3\r\nearlier\r\n";
    const double ms = LoadTimed(file);
    EXPECT_LT(ms, kBoundMs);
    const std::vector<ExpectedPhrase> phrases = PhrasesOf(lines, 0);
    ASSERT_EQ(1u, phrases.size());
    EXPECT_EQ(19999u, phrases[0].line);
}

// --- Which files are translations -----------------------------------------

TEST_F(TranslationFiles, NoFileMeansNoTranslation) {
    EXPECT_TRUE(Load());
    EXPECT_EQ(0u, lines.TranslationCount());
    EXPECT_FALSE(lines.AnyTranslationEnabled());
    for (unsigned l = 0; l < lines.count; ++l) EXPECT_EQ(0u, lines.At(l).Translations().count);
}

TEST_F(TranslationFiles, GapHidesEveryLaterFile) {
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"1 0 1\r\none\r\n")));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t3.txt", Utf16Bytes(L"2 0 1\r\nthree\r\n")));
    ASSERT_TRUE(Load());

    EXPECT_EQ(1u, lines.TranslationCount());
    EXPECT_TRUE(lines.IsTranslationEnabled(0));
    for (unsigned l = 0; l < lines.count; ++l) EXPECT_EQ(1u, lines.At(l).Translations().count);
    EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"one", 0, 1}}), PhrasesOf(lines, 0));
}

TEST_F(TranslationFiles, EachFileFillsItsOwnTranslation) {
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"1 0 3\r\nfirst\r\n")));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t2.txt", Utf16Bytes(L"1 4 5\r\nsecond\r\n3 0 1\r\nmore\r\n")));
    ASSERT_TRUE(Load());

    ASSERT_EQ(2u, lines.TranslationCount());
    EXPECT_TRUE(lines.IsTranslationEnabled(0));
    EXPECT_TRUE(lines.IsTranslationEnabled(1));
    EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"first", 0, 3}}), PhrasesOf(lines, 0));
    EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"second", 4, 5}, {3, L"more", 0, 1}}), PhrasesOf(lines, 1));
    EXPECT_EQ(L"second", UnitsOf(lines.At(1).Phrase(1, 0)));
}

TEST_F(TranslationFiles, CountedFileThatCannotBeReadKeepsItsPlace) {
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"1 0 3\r\nfirst\r\n")));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t2.txt", Utf16Bytes(L"1 4 5\r\nsecond\r\n")));
    ASSERT_TRUE(loader.LoadBookText(lines));
    {
        // The flags and one phrase-list array per line are had; then the
        // buffer for "book_t1.txt" is not.
        FailingAllocations failing(1, 1 + kBookLines);
        loader.LoadTranslations(lines);
    }
    ASSERT_EQ(2u, lines.TranslationCount());
    EXPECT_TRUE(PhrasesOf(lines, 0).empty());
    EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"second", 4, 5}}), PhrasesOf(lines, 1));
}

TEST_F(TranslationFiles, PhraseListThatCannotBeAllocatedLosesOnlyItsOwnPhrases) {
    ASSERT_TRUE(loader.LoadBookText(lines));
    lines.SetTranslationCount(1);
    loader.AllocatePhraseLists(lines, 1);
    const std::wstring file = L"0 0 1\r\na\r\n0 2 3\r\nb\r\n1 0 1\r\nc\r\n";
    {
        FailingAllocations failing(1);  // line 0's list, the first sized
        loader.ParseTranslation(lines, 0, file.data(), static_cast<unsigned>(file.size()));
    }
    EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"c", 0, 1}}), PhrasesOf(lines, 0));
}

TEST_F(TranslationFiles, MissingBookTakesPhrasesOfLineZeroOnly) {
    ASSERT_TRUE(ScratchFolder::Remove(L"book.txt"));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"0 0 4\r\n\x041E\x0448\x0438\x0431\x043A\x0430\r\n"
                                                               L"0 0 500\r\ntoo long\r\n1 0 1\r\nignored\r\n")));
    ASSERT_TRUE(Load());
    ASSERT_EQ(1u, lines.count);
    EXPECT_EQ((std::vector<ExpectedPhrase>{{0, L"\x041E\x0448\x0438\x0431\x043A\x0430", 0, 4}}), PhrasesOf(lines, 0));
}

void ShortenTranslationBetweenPasses(void*) {
    ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"1 0 3\r\nfirst\r\n2 0"));
}

TEST_F(TranslationFiles, FileThatShrinksWhileReadGivesOnlyWhatWasRead) {
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt",
                                     Utf16Bytes(L"1 0 3\r\nfirst\r\n2 0 1\r\nsecond\r\n3 0 1\r\nthird\r\n")));
    ASSERT_TRUE(loader.LoadBookText(lines));
    ReadPassHook::Set(&ShortenTranslationBetweenPasses, nullptr);
    loader.LoadTranslations(lines);
    EXPECT_EQ((std::vector<ExpectedPhrase>{{1, L"first", 0, 3}, {2, L"", 0, 0}}), PhrasesOf(lines, 0));
}

// --- File names --------------------------------------------------------------

TEST(TranslationFileName, FitsFiveDigitsAndRefusesMore) {
    struct NameCase {
        unsigned number;
        const TCHAR* name;
        bool formed;
    };
    const NameCase cases[] = {
        {1, TEXT("book_t1.txt"), true},
        {42, TEXT("book_t42.txt"), true},
        {99999, TEXT("book_t99999.txt"), true},
        {100000, TEXT(""), false},
        {0, TEXT(""), false},
        {4294967295u, TEXT(""), false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.number);
        struct {
            TCHAR name[kTranslationNameSize];
            TCHAR after;  // an overflowing print would write here
        } buffer;
        buffer.after = TEXT('#');
        EXPECT_EQ(c.formed, FormatTranslationFileName(buffer.name, c.number));
        EXPECT_EQ(0, _tcscmp(c.name, buffer.name));
        EXPECT_EQ(TEXT('#'), buffer.after);
    }
}

}  // namespace
