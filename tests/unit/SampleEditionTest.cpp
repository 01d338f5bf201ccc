// The generated sample edition, read through the real loader, against the
// compiled-in segment table: every segment and every phrase of the first
// translation must show exactly on the page, and the chapter menu must land
// on heading lines. A sample that drifts from the table would make every
// screen and audio test built on it wrong in ways that are hard to trace.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cwctype>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DocumentViews.h"
#include "base/TextVariant.h"
#include "document/BookLoader.h"
#include "edition/ThisEdition.h"
#include "resources/resource.h"
#include "tests/e2e/harness/WorkFolder.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/StartedReader.h"

namespace {

constexpr unsigned kTextLines = 1634;
constexpr unsigned kEntries = 7714;
constexpr wchar_t kDash = 0x2014;

// build/tests/unit_tests_*.exe -> build/sample, where the build writes it.
std::wstring SampleFolder() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    std::wstring folder(path, length);
    for (int up = 0; up < 2; ++up) {
        size_t cut = folder.find_last_of(L"\\/");
        if (cut == std::wstring::npos) return L"";
        folder.resize(cut);
    }
    return folder + L"\\sample";
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

bool FileIsThere(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct Range {
    unsigned line = 0;
    int first = 0, last = 0;
    bool operator==(const Range& o) const { return line == o.line && first == o.first && last == o.last; }
};

// What the loader made of the sample, copied out of the process's one
// document so that later tests may load other books into it.
struct LoadedSample {
    std::string missing;  // why there is nothing to check
    std::vector<std::wstring> lines;
    unsigned translationCount = 0;
    unsigned segmentCount = 0;
    std::vector<Range> segments;
    std::vector<Range> phrases;             // translation 0, line by line
    std::vector<std::wstring> phraseTexts;  // in the same order
    std::vector<Range> fileRecords;         // the headers of "book_t1.txt", in file order
};

// The record headers as the file holds them, read without the loader, so a
// record that the loader dropped or misread shows as a difference.
std::vector<Range> ReadRecordHeaders(const std::wstring& path, std::string& why) {
    std::vector<Range> records;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) {
        why = "cannot open " + Narrow(path);
        return records;
    }
    std::wstring text;
    unsigned char pair[2];
    bool mark = true;
    while (fread(pair, 1, 2, file) == 2) {
        if (!mark) text += static_cast<wchar_t>(pair[0] | (pair[1] << 8));
        mark = false;
    }
    fclose(file);
    std::wistringstream lines(text);
    std::wstring header, body;
    while (std::getline(lines, header, L'\n')) {
        if (!std::getline(lines, body, L'\n')) {
            why = "book_t1.txt ends after a header";
            break;
        }
        std::wistringstream numbers(header);
        Range r;
        if (!(numbers >> r.line >> r.first >> r.last)) {
            why = "book_t1.txt has a header that is not three numbers: " + Narrow(header);
            break;
        }
        records.push_back(r);
    }
    return records;
}

LoadedSample LoadSample() {
    LoadedSample sample;
    const std::wstring folder = SampleFolder();
    for (const wchar_t* name : {L"book.txt", L"book_t1.txt"}) {
        if (!FileIsThere(folder + L"\\" + name)) {
            sample.missing = "no sample edition: " + Narrow(folder + L"\\" + name) +
                             " is missing; build the sample_edition target (tools/make_sample_edition.py --out " +
                             Narrow(folder) + " --no-audio)";
            return sample;
        }
    }
    sample.fileRecords = ReadRecordHeaders(folder + L"\\book_t1.txt", sample.missing);
    if (!sample.missing.empty()) return sample;

    wchar_t previous[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
    if (length == 0 || length >= MAX_PATH || !SetCurrentDirectoryW(folder.c_str())) {
        sample.missing = "cannot enter " + Narrow(folder);
        return sample;
    }
    BookDocument& document = BookDocument::Instance();
    const bool loaded = BookLoader::Instance().LoadAll();
    SetCurrentDirectoryW(previous);
    if (!loaded) {
        sample.missing = "the loader could not store the sample book";
        return sample;
    }

    LineTable& lines = document.Lines();
    sample.translationCount = lines.TranslationCount();
    for (unsigned i = 0; i < lines.count; ++i) {
        TextLine& line = lines.At(i);
        sample.lines.push_back(UnitsOf(line.Text()));
        const PhraseList& phrases = line.Translation(0);
        for (unsigned k = 0; k < phrases.count; ++k) {
            const Phrase& phrase = phrases.At(k);
            sample.phrases.push_back({i, phrase.First(), phrase.Last()});
            sample.phraseTexts.push_back(UnitsOf(phrase));
        }
    }
    const SegmentTable& segments = document.Segments();
    sample.segmentCount = segments.count;
    for (unsigned i = 0; i < segments.count; ++i) {
        const Segment& s = segments.At(i);
        sample.segments.push_back({static_cast<unsigned>(s.Line()), s.First(), s.Last()});
    }
    return sample;
}

const LoadedSample& Sample() {
    static const LoadedSample sample = LoadSample();
    return sample;
}

// ---------------------------------------------------------------------------
// What the page draws as one word: a run of letters and apostrophes. Any other
// character is a word of its own.
bool IsLetter(wchar_t c) { return std::iswalpha(c) != 0; }
bool IsWordUnit(wchar_t c) { return IsLetter(c) || c == L'\''; }

// Where touching segments (step 1) or segments sharing a character (step 0)
// meet, the sample puts a dash between them, and a range may begin or end on
// that dash; nowhere else.
struct DashSeams {
    std::set<std::pair<unsigned, int>> begins, ends;  // (line, character)
};

DashSeams SeamsOf(const std::vector<Range>& segments) {
    DashSeams seams;
    for (size_t i = 1; i < segments.size(); ++i) {
        const Range &a = segments[i - 1], &b = segments[i];
        const int step = b.first - a.last;
        if (a.line != b.line || (step != 0 && step != 1)) continue;
        seams.ends.insert({a.line, a.last});
        seams.begins.insert({b.line, b.first});
    }
    return seams;
}

// Why the range would not show exactly on the page; empty when it would.
std::string RangeProblem(const LoadedSample& sample, const DashSeams& seams, const Range& r) {
    if (r.line >= kTextLines || r.line >= sample.lines.size()) return "on no text line";
    const std::wstring& withCr = sample.lines[r.line];
    // The CR ends the line's last word; it is never part of one.
    const std::wstring text = withCr.empty() ? withCr : withCr.substr(0, withCr.size() - 1);
    const int length = static_cast<int>(text.size());
    std::ostringstream why;
    if (r.first < 0 || r.first > r.last || r.last >= length) {
        why << "outside its line of " << length << " characters";
        return why.str();
    }
    const wchar_t a = text[r.first], z = text[r.last];
    const bool dashBegin = a == kDash && seams.begins.count({r.line, r.first});
    const bool dashEnd = z == kDash && seams.ends.count({r.line, r.last});
    if (!dashBegin && !(IsLetter(a) && (r.first == 0 || !IsWordUnit(text[r.first - 1]))))
        why << "does not begin at the first letter of a word; ";
    if (!dashEnd && !(IsWordUnit(z) && (r.last + 1 == length || !IsWordUnit(text[r.last + 1]))))
        why << "does not end at the last character of a word; ";
    if (why.tellp() == 0) return "";
    const int from = r.first > 3 ? r.first - 3 : 0;
    why << "text around it \"" << Narrow(text.substr(from, r.first - from)) << "["
        << Narrow(text.substr(r.first, r.last - r.first + 1)) << "]" << Narrow(text.substr(r.last + 1, 3)) << "\"";
    return why.str();
}

// ---------------------------------------------------------------------------
struct RangeKind {
    const char* name;
    const std::vector<Range>& (*ranges)(const LoadedSample&);
    unsigned leastCount;  // fewer would mean the loader lost them
};

const std::vector<Range>& SegmentsOf(const LoadedSample& s) { return s.segments; }
const std::vector<Range>& PhrasesOf(const LoadedSample& s) { return s.phrases; }

const RangeKind kRangeKinds[] = {
    {"Segments", SegmentsOf, kEntries},
    // Most of the 1395 lines with segments have phrases, one or more each.
    {"PhrasesOfTranslation0", PhrasesOf, 1000},
};

void PrintTo(const RangeKind& kind, std::ostream* out) { *out << kind.name; }

class SampleEditionRanges : public testing::TestWithParam<RangeKind> {};

TEST_P(SampleEditionRanges, EveryOneLiesOnWordBoundariesInsideItsLine) {
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.missing.empty()) << sample.missing;
    const std::vector<Range>& ranges = GetParam().ranges(sample);
    ASSERT_GE(ranges.size(), GetParam().leastCount);
    const DashSeams seams = SeamsOf(sample.segments);

    std::ostringstream indexes, details;
    unsigned offending = 0;
    for (size_t i = 0; i < ranges.size(); ++i) {
        const std::string why = RangeProblem(sample, seams, ranges[i]);
        if (why.empty()) continue;
        indexes << (offending ? ", " : "") << i;
        if (offending < 20)
            details << "\n  " << i << ": line " << ranges[i].line << ", " << ranges[i].first << " to "
                    << ranges[i].last << ": " << why;
        ++offending;
    }
    EXPECT_EQ(0u, offending) << offending << " of " << ranges.size() << " " << GetParam().name
                             << " do not show exactly; indexes: " << indexes.str() << details.str();
}

INSTANTIATE_TEST_SUITE_P(SampleEdition, SampleEditionRanges, testing::ValuesIn(kRangeKinds),
                         [](const testing::TestParamInfo<RangeKind>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
TEST(SampleEdition, HasTheBookShapeTheTableExpects) {
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.missing.empty()) << sample.missing;
    // Every text line ends with CR LF, so the loader adds one empty line.
    ASSERT_EQ(kTextLines + 1, sample.lines.size());
    EXPECT_EQ(L"", sample.lines[kTextLines]);
    std::ostringstream withoutCr;
    for (unsigned i = 0; i < kTextLines; ++i) {
        const std::wstring& text = sample.lines[i];
        if (text.empty() || text.back() != L'\r' || text.find(L'\r') != text.size() - 1) withoutCr << " " << i;
    }
    EXPECT_EQ("", withoutCr.str()) << "lines not ended by exactly one CR";
    EXPECT_EQ(0u, sample.lines[0].find(L"The Marrowgate Nine")) << "line 0 is the title: " << Narrow(sample.lines[0]);

    EXPECT_EQ(kEntries, sample.segmentCount);
    EXPECT_EQ(1u, sample.translationCount);
}

TEST(SampleEdition, EveryRecordOfTheTranslationFileBecomesAPhrase) {
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.missing.empty()) << sample.missing;
    // The loader drops a record whose range leaves its line, so a bad record
    // would otherwise escape the range check above.
    size_t k = 0;
    while (k < sample.phrases.size() && k < sample.fileRecords.size() && sample.phrases[k] == sample.fileRecords[k])
        ++k;
    if (k < sample.fileRecords.size()) {
        const Range& r = sample.fileRecords[k];
        ADD_FAILURE() << "record " << k << " of book_t1.txt (line " << r.line << ", " << r.first << " to " << r.last
                      << ") is not phrase " << k << " of translation 0; " << sample.fileRecords.size()
                      << " records, " << sample.phrases.size() << " phrases";
    }
    EXPECT_EQ(sample.fileRecords.size(), sample.phrases.size());
    std::ostringstream empty;
    for (size_t i = 0; i < sample.phraseTexts.size(); ++i)
        if (sample.phraseTexts[i].empty()) empty << " " << i;
    EXPECT_EQ("", empty.str()) << "phrases without text";
}

struct ChapterStart {
    unsigned cell;
    const wchar_t* heading;  // what the line there begins with
};

// The chapter menu's cells; chapter 1 opens on the title itself.
const ChapterStart kChapterStarts[] = {
    {0, L"The Marrowgate Nine"}, {29222, L"Chapter Two\r"},   {69129, L"Chapter Three\r"},
    {94573, L"Chapter Four\r"},  {113738, L"Chapter Five\r"}, {175654, L"Chapter Six\r"},
    {198987, L"Chapter Seven\r"}, {208107, L"Chapter Eight\r"}, {234348, L"Chapter Nine\r"},
    {270865, L"Chapter Ten\r"},
};

TEST(SampleEdition, EveryChapterStartCellIsTheFirstCellOfItsHeadingLine) {
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.missing.empty()) << sample.missing;
    std::set<unsigned> linesWithSegments;
    for (const Range& r : sample.segments) linesWithSegments.insert(r.line);

    std::vector<unsigned> lineStart;
    unsigned cell = 0;
    for (const std::wstring& text : sample.lines) {
        lineStart.push_back(cell);
        cell += static_cast<unsigned>(text.size());
    }
    std::ostringstream problems;
    for (const ChapterStart& chapter : kChapterStarts) {
        unsigned line = 0;
        while (line < lineStart.size() && lineStart[line] < chapter.cell) ++line;
        if (line == lineStart.size() || lineStart[line] != chapter.cell) {
            problems << "\n  cell " << chapter.cell << " is not the first cell of a line";
            continue;
        }
        const std::wstring& text = sample.lines[line];
        if (text.compare(0, std::wstring(chapter.heading).size(), chapter.heading) != 0)
            problems << "\n  cell " << chapter.cell << " opens line " << line << " \"" << Narrow(text) << "\", not \""
                     << Narrow(chapter.heading) << "\"";
        // A heading is spoken by no segment; only the title, which opens the
        // first chapter, is.
        if (line != 0 && linesWithSegments.count(line))
            problems << "\n  cell " << chapter.cell << " opens line " << line << ", which has segments";
    }
    EXPECT_EQ("", problems.str());
}

// ---------------------------------------------------------------------------
// The sample book as another editor may save it. The chapter menu names
// absolute cells, so the page must have the same cells whatever ends the
// lines; the segments and phrases, placed by line, must cover their words.

struct LineEnds {
    const char* name;
    bool crOnEvenLines, crOnOddLines;  // CR LF, or LF alone
    bool endAfterLastLine;
};

const LineEnds kLineEnds[] = {
    {"CR LF", true, true, true},
    {"LF alone", false, false, true},
    {"mixed, and no line end after the last line", true, false, false},
};

// The sample's text lines (each loaded with its CR) with the given ends.
std::wstring WithLineEnds(const LoadedSample& sample, const LineEnds& ends) {
    std::wstring text;
    for (unsigned i = 0; i < kTextLines; ++i) {
        const std::wstring& loaded = sample.lines[i];
        text.append(loaded, 0, loaded.size() - 1);
        if (i + 1 == kTextLines && !ends.endAfterLastLine) break;
        text += (i % 2 == 0 ? ends.crOnEvenLines : ends.crOnOddLines) ? L"\r\n" : L"\n";
    }
    return text;
}

// The line that each chapter's start cell opens in the loaded (CR LF) sample.
std::vector<unsigned> HeadingLines(const LoadedSample& sample) {
    std::vector<unsigned> headings;
    unsigned line = 0, cell = 0;
    for (const ChapterStart& chapter : kChapterStarts) {
        while (line < sample.lines.size() && cell < chapter.cell)
            cell += static_cast<unsigned>(sample.lines[line++].size());
        headings.push_back(line);
    }
    return headings;
}

using PageCell = std::vector<int>;  // unit, box, word flag

std::vector<PageCell> CellsOfThePage(TextLayer& text) {
    std::vector<PageCell> cells;
    cells.reserve(text.CellCount());
    for (unsigned i = 0; i < text.CellCount(); ++i) {
        const CharCell& c = text.Cell(i);
        cells.push_back({static_cast<int>(c.Unit()), c.Left(), c.Top(), c.Right(), c.Bottom(), c.WordFlag()});
    }
    return cells;
}

bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

// Why a region does not cover range r on the page; empty when it does: its
// cells show the line's units, the region starts at the first one's corner
// and ends at the last one's, and so does the dotted outline drawn for it.
std::string CoverProblem(ReaderWindow& reader, const SegmentRegion& region, const Range& r) {
    TextLayer& text = reader.GetTextLayer();
    const LineText& units = BookDocument::Instance().Lines().At(r.line).Text();
    const unsigned start = reader.LineStartCell(r.line);
    for (unsigned c = static_cast<unsigned>(r.first); c <= static_cast<unsigned>(r.last); ++c) {
        if (text.Cell(start + c).Unit() != VariantUnit(units.At(c)))
            return "character " + std::to_string(c) + " is not in its cell";
    }
    if (region.count == 0) return "no rectangles";
    const Rect first = text.Cell(start + static_cast<unsigned>(r.first)).Box();
    const Rect last = text.Cell(start + static_cast<unsigned>(r.last)).Box();
    if (!(region.At(0).TopLeft() == first.TopLeft())) return "the region does not start at the first character";
    if (!(region.At(region.count - 1).BottomRight() == last.BottomRight()))
        return "the region does not end at the last character";
    OutlineLayer& outline = reader.GetOutlineLayer();
    outline.OutlineRegion(region);
    const PointList& points = outline.Points();
    // Three pixels left of the first character and one above it; one pixel
    // right of the last (two when the outline has steps), level with its foot.
    const unsigned footCorner = points.count == 4 ? 2 : 4;
    const int footRight = last.Right() + (points.count == 4 ? 1 : 2);
    if (!(points.At(0) == Point(first.Left() - 3, first.Top() - 1)) ||
        !(points.At(footCorner) == Point(footRight, last.Bottom())))
        return "the outline does not enclose its characters";
    return "";
}

struct RangeKindCovers {
    const char* name;
    const SegmentRegionArray& regions;
    const std::vector<Range>& ranges;
};

struct ShownSample {
    std::vector<PageCell> cells;
    std::vector<int> chapterOffsets;
};

TEST(SampleEdition, WhateverEndsItsLinesTheBookKeepsItsCellsChapterJumpsAndRegions) {
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.missing.empty()) << sample.missing;
    std::string translation;
    ASSERT_TRUE(e2e::ReadWholeFile(SampleFolder() + L"\\book_t1.txt", translation));
    const std::vector<unsigned> headings = HeadingLines(sample);
    ReaderWindow& reader = StartedReader();
    struct StartedBookAgain {  // for the tests that follow, once the scratch folder is gone
        ReaderWindow& reader;
        ~StartedBookAgain() {
            reader.GetOutlineLayer().HideAllLines();
            reader.Start();
            PumpMessages();
        }
    } again{reader};

    // The sample's file is CR LF throughout: its page has a cell for each of
    // its characters but the LFs, counted here from the file itself, and the
    // same cells whatever ends the lines of the book shown.
    std::string bookBytes;
    ASSERT_TRUE(e2e::ReadWholeFile(SampleFolder() + L"\\book.txt", bookBytes));
    const std::wstring book = Utf16Text(bookBytes);
    const unsigned characters = static_cast<unsigned>(book.size() - std::count(book.begin(), book.end(), L'\n'));

    std::vector<ShownSample> shown;
    for (const LineEnds& ends : kLineEnds) {
        SCOPED_TRACE(ends.name);
        ScratchFolder folder;
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(WithLineEnds(sample, ends))));
        ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", translation));
        reader.Start();
        PumpMessages();
        ShownSample page;
        TextLayer& text = reader.GetTextLayer();
        page.cells = CellsOfThePage(text);
        EXPECT_EQ(page.cells.size(), characters);

        // Each jump puts the first row of the chapter's heading line at the top.
        for (unsigned k = 0; k < kChapterCount; ++k) {
            SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_CHAPTER_FIRST + k, 0), 0);
            page.chapterOffsets.push_back(reader.ScrollOffset());
            EXPECT_EQ(reader.ScrollOffset(), text.Cell(reader.LineStartCell(headings[k])).Top()) << "Chapter " << k + 1;
        }

        const RangeKindCovers covers[] = {
            {"segment", reader.SegmentRegions(), sample.segments},
            {"phrase", reader.PhraseRegions(), sample.phrases},
        };
        for (const RangeKindCovers& kind : covers) {
            ASSERT_EQ(kind.regions.count, kind.ranges.size()) << kind.name << "s";
            std::ostringstream problems;
            unsigned offending = 0;
            for (unsigned j = 0; j < kind.regions.count; ++j) {
                const std::string why = CoverProblem(reader, kind.regions.At(j), kind.ranges[j]);
                if (why.empty()) continue;
                if (offending++ < 10) problems << "\n  " << kind.name << " " << j << ": " << why;
            }
            EXPECT_EQ(0u, offending) << problems.str();
        }
        shown.push_back(std::move(page));
    }

    ASSERT_EQ(shown.size(), 3u);
    for (size_t b = 1; b < shown.size(); ++b) {
        SCOPED_TRACE(kLineEnds[b].name);
        EXPECT_EQ(shown[b].chapterOffsets, shown[0].chapterOffsets);
        EXPECT_EQ(shown[b].cells.size(), shown[0].cells.size());
        size_t differs = 0;
        while (differs < shown[b].cells.size() && differs < shown[0].cells.size() &&
               shown[b].cells[differs] == shown[0].cells[differs])
            ++differs;
        EXPECT_EQ(differs, std::min(shown[b].cells.size(), shown[0].cells.size())) << "the first cell that differs";
    }
}

}  // namespace
