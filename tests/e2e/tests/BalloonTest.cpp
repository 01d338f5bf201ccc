// Translations on a left click, in both variants, on the sample edition: the
// dotted outline around the clicked phrase, the balloon beside it with the
// Russian translation, the cycle of repeated clicks, and the balloon moving
// with the page.
//
// Where a phrase stands is read off the screen: the first row of every line
// is indented, and the words of a row are runs of ink apart by wider gaps
// than letters, one per space-separated word of the line. A phrase's range
// in "book_t1.txt" then names its words and so its place on the page.
#include "../harness/Ocr.h"
#include "../harness/SettingsFile.h"
#include "../support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

const Rgb kOutline{0, 176, 176};
const Rgb kFill{255, 255, 223};
const int kLeftMargin = 80;
const int kPageStep = 300;  // Page Down
const int kLineStep = 20;   // Down arrow
// Rows of ink further apart than this are rows of text of their own;
// descenders stand closer below their row.
const int kGlyphGap = 5;
// Columns without ink between two words of a justified row; letters of one
// word stand closer.
const int kWordGap = 6;

bool Dark(const Rgb& c) { return c.r + c.g + c.b < 300; }

// --- The sample's text, as its files hold it -------------------------------

std::wstring Utf16(const std::string& bytes) {
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

std::string Utf16File(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The lines without their CR LF.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines(1);
    for (wchar_t unit : text) {
        if (unit == L'\n') {
            if (!lines.back().empty() && lines.back().back() == L'\r') lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += unit;
        }
    }
    return lines;
}

struct PhraseRecord {
    unsigned line = 0, first = 0, last = 0;
    std::wstring text;
};

std::vector<PhraseRecord> Records(const std::wstring& file) {
    const std::vector<std::wstring> lines = Lines(file);
    std::vector<PhraseRecord> records;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        PhraseRecord r;
        if (swscanf(lines[i].c_str(), L"%u %u %u", &r.line, &r.first, &r.last) != 3) break;
        r.text = lines[i + 1];
        records.push_back(r);
    }
    return records;
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::wstring FromUtf8(const std::string& bytes) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(std::max(n, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// Letters only, lower case, with "ё" read as "е" as OCR often does.
std::wstring Letters(const std::wstring& text) {
    std::wstring letters;
    for (wchar_t c : text) {
        if (!IsCharAlphaW(c)) continue;
        wchar_t lower = c;
        CharLowerBuffW(&lower, 1);
        letters += lower == L'\u0451' ? L'\u0435' : lower;
    }
    return letters;
}

// OCR reads the balloon's small text with a few slips at most.
void ExpectReads(const std::optional<std::string>& read, const std::wstring& expected) {
    ASSERT_TRUE(read.has_value());
    const std::wstring got = Letters(FromUtf8(*read)), want = Letters(expected);
    EXPECT_LE(EditDistance(got, want), std::max<size_t>(2, want.size() / 8))
        << "read \"" << *read << "\", expected \"" << Utf8(expected) << "\"";
}

// --- The page as the screen shows it ----------------------------------------

struct Word {
    int left, right;  // ink columns, inclusive
};
struct Row {
    int top, bottom;  // ink rows, inclusive; document y in a PageMap
    std::vector<Word> words;
};

// Complete rows of text: those cut by the window's edges are left out.
std::vector<Row> RowsOf(const Image& page) {
    std::vector<Row> rows;
    int top = -1, bottom = -1;
    auto finish = [&] {
        if (top <= 0 || bottom >= page.Height() - 1) return;
        Row row{top, bottom, {}};
        int blank = 0, start = -1, last = -1;
        for (int x = 0; x < page.Width(); ++x) {
            bool ink = false;
            for (int y = top; y <= bottom && !ink; ++y) ink = Dark(page.At(x, y));
            if (!ink) {
                ++blank;
                continue;
            }
            if (start >= 0 && blank >= kWordGap) {
                row.words.push_back({start, last});
                start = -1;
            }
            if (start < 0) start = x;
            last = x;
            blank = 0;
        }
        if (start >= 0) row.words.push_back({start, last});
        rows.push_back(row);
    };
    for (int y = 0; y < page.Height(); ++y) {
        bool ink = false;
        for (int x = 0; x < page.Width() && !ink; ++x) ink = Dark(page.At(x, y));
        if (!ink) continue;
        if (top >= 0 && y - bottom > kGlyphGap) {
            finish();
            top = -1;
        }
        if (top < 0) top = y;
        bottom = y;
    }
    if (top >= 0) finish();
    return rows;
}

// What a phrase covers of one row: the ink of its words there.
struct Stretch {
    int top, bottom;  // document y
    int left, right;
    int firstWordRight;
};

struct Placed {
    PhraseRecord record;
    std::vector<Stretch> stretches;
    int Top() const { return stretches.front().top; }
    int Bottom() const { return stretches.back().bottom; }
    bool OneRow() const { return stretches.size() == 1; }
};

// The rows of the book from its top down, gathered from screenshots at known
// scroll offsets, and which line of the book each row belongs to.
class PageMap {
public:
    void Add(const Image& page, int offset) {
        for (Row row : RowsOf(page)) {
            row.top += offset;
            row.bottom += offset;
            const bool known = std::any_of(rows_.begin(), rows_.end(),
                                           [&](const Row& r) { return std::abs(r.top - row.top) <= 3; });
            if (!known) rows_.push_back(row);
        }
        std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.top < b.top; });
    }

    // A line's first row is indented; a line without text has no row. The
    // last line begun may not be complete yet and is left out.
    void Assign(const std::vector<std::wstring>& lines) {
        lineRows_.clear();
        std::vector<unsigned> withText;
        for (unsigned i = 0; i < lines.size(); ++i)
            if (!lines[i].empty()) withText.push_back(i);
        std::vector<std::vector<Row>> paragraphs;
        for (const Row& row : rows_) {
            const bool indented = !row.words.empty() && row.words.front().left > kLeftMargin + 30;
            if (indented || paragraphs.empty()) paragraphs.emplace_back();
            paragraphs.back().push_back(row);
        }
        for (size_t p = 0; p + 1 < paragraphs.size() && p < withText.size(); ++p) {
            const unsigned line = withText[p];
            size_t words = 0;
            for (const Row& row : paragraphs[p]) words += row.words.size();
            const size_t tokens = std::count(lines[line].begin(), lines[line].end(), L' ') + 1;
            ASSERT_EQ(words, tokens) << "line " << line << " does not show word for word at y "
                                     << paragraphs[p].front().top;
            lineRows_[line] = paragraphs[p];
        }
    }

    // Where the phrase stands, when its line is known.
    std::optional<Placed> Place(const PhraseRecord& record, const std::wstring& lineText) const {
        const auto found = lineRows_.find(record.line);
        if (found == lineRows_.end() || record.last >= lineText.size()) return std::nullopt;
        const size_t s = std::count(lineText.begin(), lineText.begin() + record.first, L' ');
        const size_t e = std::count(lineText.begin(), lineText.begin() + record.last + 1, L' ');
        Placed placed{record, {}};
        size_t index = 0;
        for (const Row& row : found->second) {
            for (const Word& word : row.words) {
                if (index >= s && index <= e) {
                    if (placed.stretches.empty() || placed.stretches.back().top != row.top)
                        placed.stretches.push_back({row.top, row.bottom, word.left, word.right, word.right});
                    placed.stretches.back().right = word.right;
                }
                ++index;
            }
        }
        if (placed.stretches.empty()) return std::nullopt;
        return placed;
    }

    int Bottom() const { return rows_.empty() ? 0 : rows_.back().bottom; }

private:
    std::vector<Row> rows_;
    std::map<unsigned, std::vector<Row>> lineRows_;
};

// Pixels of one colour and the box around them.
struct Spot {
    int count = 0;
    RECT box{0, 0, -1, -1};
};

Spot Find(const Image& page, const Rgb& colour, int fromY = 0, int toY = 1 << 30) {
    Spot spot;
    spot.box = RECT{page.Width(), page.Height(), -1, -1};
    for (int y = std::max(fromY, 0); y < std::min(toY, page.Height()); ++y) {
        for (int x = 0; x < page.Width(); ++x) {
            if (page.At(x, y) != colour) continue;
            ++spot.count;
            spot.box.left = std::min<LONG>(spot.box.left, x);
            spot.box.top = std::min<LONG>(spot.box.top, y);
            spot.box.right = std::max<LONG>(spot.box.right, x);
            spot.box.bottom = std::max<LONG>(spot.box.bottom, y);
        }
    }
    return spot;
}

class Balloons : public ReaderTest {
protected:
    void Start(bool secondTranslation = false) {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(folder.AddSampleText());
        std::string bytes;
        ASSERT_TRUE(folder.ReadFile(kBookFile, bytes));
        lines = Lines(Utf16(bytes));
        ASSERT_TRUE(folder.ReadFile(kTranslationFile, bytes));
        records = Records(Utf16(bytes));
        ASSERT_GT(records.size(), 100u);
        if (secondTranslation) {
            // The same phrases with one text of their own.
            std::wstring second;
            for (const PhraseRecord& r : records)
                second += std::to_wstring(r.line) + L" " + std::to_wstring(r.first) + L" " + std::to_wstring(r.last) +
                          L"\r\n" + kSecondText + L"\r\n";
            ASSERT_TRUE(folder.WriteFile(L"book_t2.txt", Utf16File(second)));
        }
        ASSERT_TRUE(settings::Remove());
        ASSERT_TRUE(reader.StartReader(GetParam(), folder));
        const Image page = reader.Screenshot();
        width = page.Width();
        height = page.Height();
        map.Add(page, 0);
        map.Assign(lines);
    }

    // Maps the book further down until `enough` says so; the page is back at
    // the top afterwards.
    template <typename Enough>
    void MapUntil(Enough enough) {
        for (int step = 1; step <= 40 && !enough(); ++step) {
            ASSERT_TRUE(reader.SendKey(VK_NEXT, 3));
            map.Add(reader.Screenshot(), Offset());
            map.Assign(lines);
        }
        ScrollTo(0);
    }

    int Offset() { return settings::SavedScrollOffset().value_or(-1); }

    // Every scroll step is a multiple of 20 pixels.
    void ScrollTo(int target) {
        int now = Offset();
        while (now != target) {
            const int distance = std::abs(target - now);
            const bool down = target > now;
            const bool ok = distance >= kPageStep ? reader.SendKey(down ? VK_NEXT : VK_PRIOR, distance / kPageStep)
                                                  : reader.SendKey(down ? VK_DOWN : VK_UP, distance / kLineStep);
            ASSERT_TRUE(ok);
            const int reached = Offset();
            ASSERT_NE(reached, now) << "the page does not scroll towards " << target;
            now = reached;
        }
    }

    // The phrases of the first translation that the map shows and `keep`
    // likes. Only phrases of whole words: one that starts or ends inside a
    // word (at a dash or before a full stop) cannot be told from the ink.
    template <typename Keep>
    std::vector<Placed> Phrases(Keep keep) const {
        std::vector<Placed> found;
        for (const PhraseRecord& r : records) {
            if (r.line >= lines.size()) continue;
            const std::wstring& text = lines[r.line];
            const bool wholeWords = r.first <= r.last && r.last < text.size() &&
                                    (r.first == 0 || text[r.first - 1] == L' ') &&
                                    (r.last + 1 == text.size() || text[r.last + 1] == L' ');
            if (!wholeWords) continue;
            const auto placed = map.Place(r, text);
            if (placed && keep(*placed)) found.push_back(*placed);
        }
        return found;
    }

    bool Click(const Placed& phrase) {
        const Stretch& first = phrase.stretches.front();
        return reader.Click(POINT{(first.left + first.firstWordRight) / 2, (first.top + first.bottom) / 2 - Offset()});
    }

    bool ClickEmptyPage() { return reader.Click(POINT{20, height / 2}); }

    // The outline stands a few pixels outside the phrase's words on every row
    // it covers, above its first row and below its last, and nowhere else.
    void ExpectOutlined(const Image& shot, const Placed& phrase) {
        const int s = Offset();
        const Spot outline = Find(shot, kOutline);
        ASSERT_GT(outline.count, 0) << "no outline";
        EXPECT_GE(outline.box.top, phrase.Top() - s - 8);
        EXPECT_LE(outline.box.top, phrase.Top() - s - 1);
        EXPECT_GE(outline.box.bottom, phrase.Bottom() - s);
        EXPECT_LE(outline.box.bottom, phrase.Bottom() - s + 8);
        int left = outline.box.right, right = outline.box.left;
        for (size_t i = 0; i < phrase.stretches.size(); ++i) {
            const Stretch& stretch = phrase.stretches[i];
            SCOPED_TRACE(testing::Message() << "row " << i + 1 << " of " << phrase.stretches.size());
            std::vector<int> xs;
            for (int y = stretch.top - s + 2; y <= stretch.bottom - s - 2; ++y)
                for (int x = 0; x < shot.Width(); ++x)
                    if (shot.At(x, y) == kOutline) xs.push_back(x);
            ASSERT_FALSE(xs.empty());
            const int l = *std::min_element(xs.begin(), xs.end()), r = *std::max_element(xs.begin(), xs.end());
            EXPECT_TRUE(std::all_of(xs.begin(), xs.end(), [&](int x) { return x == l || x == r; }))
                << "the outline crosses the row between " << l << " and " << r;
            EXPECT_GE(l, stretch.left - 7);
            EXPECT_LE(l, stretch.left - 2);
            EXPECT_GE(r, stretch.right + 1);
            EXPECT_LE(r, stretch.right + 6);
            left = std::min(left, l);
            right = std::max(right, r);
        }
        EXPECT_EQ(outline.box.left, left) << "nothing of the outline stands left of the phrase";
        EXPECT_EQ(outline.box.right, right) << "nothing of the outline stands right of the phrase";
    }

    // The balloon opens below a phrase in the upper half of the window and
    // above one in the lower half; its callout starts at the outline.
    Spot ExpectBalloonBeside(const Image& shot, const RECT& outline, bool above) {
        const Spot fill = Find(shot, kFill);
        EXPECT_GT(fill.count, 400) << "no balloon";
        if (above) {
            EXPECT_LT(fill.box.bottom, outline.top);
            EXPECT_GE(fill.box.bottom, outline.top - 15) << "the callout reaches the outline";
            EXPECT_LE(fill.box.top, outline.top - 56);
        } else {
            EXPECT_GT(fill.box.top, outline.bottom);
            EXPECT_LE(fill.box.top, outline.bottom + 15) << "the callout reaches the outline";
            EXPECT_GE(fill.box.bottom, outline.bottom + 56);
        }
        return fill;
    }

    // The box of a balloon whose tip is at `tip`: the filled rows past its
    // near edge, 50 pixels from the tip.
    Spot Box(const Image& shot, POINT tip, bool above) {
        return above ? Find(shot, kFill, 0, tip.y - 50) : Find(shot, kFill, tip.y + 51);
    }

    // A one-row phrase's tip: the middle of the outline's top edge, on its
    // top for a phrase in the lower half, else on its bottom.
    POINT TipOf(const RECT& outline, bool above) const {
        return POINT{outline.left + (outline.right - outline.left) / 2, above ? outline.top : outline.bottom};
    }

    // Checks the outline and the balloon of a one-row phrase just clicked,
    // and reads the balloon's text.
    void ExpectBalloonOf(const Placed& phrase, const std::wstring& text) {
        const Image shot = reader.Screenshot();
        ExpectOutlined(shot, phrase);
        const RECT outline = Find(shot, kOutline).box;
        const bool above = outline.top > height / 2;
        ExpectBalloonBeside(shot, outline, above);
        const POINT tip = TipOf(outline, above);
        const Spot box = Box(shot, tip, above);
        ASSERT_GT(box.count, 0);
        const int centre = (box.box.left + box.box.right) / 2;
        EXPECT_NEAR(centre, tip.x + (tip.x > width / 2 ? -70 : 70), 2) << "the box stands towards the middle";
        ExpectReads(ReadText(shot.Crop(RECT{box.box.left, box.box.top, box.box.right + 1, box.box.bottom + 1}), folder,
                             "rus"),
                    text);
    }

    void ExpectNothingShown() {
        const Image shot = reader.Screenshot();
        EXPECT_EQ(Find(shot, kOutline).count, 0) << "an outline is left";
        EXPECT_EQ(Find(shot, kFill).count, 0) << "a balloon is left";
    }

    const std::wstring kSecondText = L"\u0412\u0442\u043E\u0440\u043E\u0439 \u043F\u0435\u0440\u0435\u0432\u043E\u0434";
    std::vector<std::wstring> lines;
    std::vector<PhraseRecord> records;
    PageMap map;
    int width = 0;
    int height = 0;
};

TEST_P(Balloons, APhraseNearTheTopOrTheBottomShowsItsOutlineAndTranslation) {
    Start();
    const auto oneRow = Phrases([&](const Placed& p) { return p.OneRow() && p.record.text.size() >= 10; });
    const auto top = std::find_if(oneRow.begin(), oneRow.end(), [&](const Placed& p) { return p.Top() < height / 4; });
    const auto bottom = std::find_if(oneRow.begin(), oneRow.end(), [&](const Placed& p) {
        return p.Top() > height / 2 + 100 && p.Bottom() < height - 100;
    });
    ASSERT_NE(top, oneRow.end());
    ASSERT_NE(bottom, oneRow.end());
    for (const Placed* phrase : {&*top, &*bottom}) {
        SCOPED_TRACE(testing::Message() << "phrase on line " << phrase->record.line << " from " << phrase->record.first);
        ASSERT_TRUE(Click(*phrase));
        ExpectBalloonOf(*phrase, phrase->record.text);
        // With the one translation, clicks alternate: nothing, then again the balloon.
        ASSERT_TRUE(Click(*phrase));
        ExpectNothingShown();
        ASSERT_TRUE(Click(*phrase));
        ExpectOutlined(reader.Screenshot(), *phrase);
        ASSERT_TRUE(ClickEmptyPage());
        ExpectNothingShown();
    }
    // A click on another phrase while one is remembered only closes.
    ASSERT_TRUE(Click(*top));
    ASSERT_TRUE(Click(*bottom));
    ExpectNothingShown();
    ASSERT_TRUE(Click(*bottom));
    ExpectOutlined(reader.Screenshot(), *bottom);
}

TEST_P(Balloons, PhrasesOverTwoAndThreeRowsAreOutlinedRowByRow) {
    Start();
    auto rows = [](size_t n) { return [n](const Placed& p) { return p.stretches.size() == n; }; };
    MapUntil([&] { return !Phrases(rows(3)).empty(); });
    for (size_t n : {2u, 3u}) {
        SCOPED_TRACE(testing::Message() << n << " rows");
        const auto found = Phrases(rows(n));
        ASSERT_FALSE(found.empty());
        const Placed& phrase = found.front();
        // In the upper half of the window, away from its top.
        ScrollTo(std::max(0, (phrase.Top() - 150) / kLineStep * kLineStep));
        ASSERT_TRUE(Click(phrase));
        const Image shot = reader.Screenshot();
        ExpectOutlined(shot, phrase);
        // The tip may stand on a step of the outline; the balloon is below
        // the phrase all the same.
        const RECT outline = Find(shot, kOutline).box;
        EXPECT_EQ(Find(shot, kFill, 0, outline.top).count, 0);
        EXPECT_GT(Find(shot, kFill, outline.bottom + 51).count, 400);
        ASSERT_TRUE(ClickEmptyPage());
        ExpectNothingShown();
    }
}

TEST_P(Balloons, TheBalloonMovesWithThePageAndChangesSidesAtTheMiddle) {
    Start();
    auto rightOfTheMiddle = [&](const Placed& p) {
        return p.OneRow() && (p.stretches[0].left + p.stretches[0].right) / 2 > width / 2 + 60;
    };
    MapUntil([&] { return !Phrases(rightOfTheMiddle).empty(); });
    const auto candidates = Phrases([&](const Placed& p) {
        return p.OneRow() && p.Top() > height / 2 + 60 && p.Bottom() < height - 60;
    });
    ASSERT_FALSE(candidates.empty());
    const Placed& phrase = candidates.front();
    // A little below the middle of the window, where a few steps take it across.
    ScrollTo((phrase.Top() - height / 2 - 60) / kLineStep * kLineStep);
    ASSERT_TRUE(Click(phrase));
    Image shot = reader.Screenshot();
    RECT outline = Find(shot, kOutline).box;
    Spot fill = ExpectBalloonBeside(shot, outline, true);
    bool flipped = false;
    for (int step = 0; step < 10 && !flipped; ++step) {
        ASSERT_TRUE(reader.SendKey(VK_DOWN));
        const Image next = reader.Screenshot();
        const RECT moved = Find(next, kOutline).box;
        EXPECT_EQ(moved.top, outline.top - kLineStep) << "the outline moves with the page";
        EXPECT_EQ(moved.left, outline.left);
        const bool above = moved.top > height / 2;
        const Spot nextFill = ExpectBalloonBeside(next, moved, above);
        if (above) {
            EXPECT_EQ(nextFill.box.top, fill.box.top - kLineStep) << "the balloon moves with the page";
            EXPECT_EQ(nextFill.box.left, fill.box.left);
        }
        flipped = !above;
        outline = moved;
        fill = nextFill;
    }
    EXPECT_TRUE(flipped) << "the balloon never went below its phrase";
    ASSERT_TRUE(ClickEmptyPage());

    // A phrase right of the middle gets its balloon on its left.
    const auto right = Phrases(rightOfTheMiddle);
    ASSERT_FALSE(right.empty());
    ScrollTo(std::max(0, (right.front().Top() - 200) / kLineStep * kLineStep));
    ASSERT_TRUE(Click(right.front()));
    ExpectBalloonOf(right.front(), right.front().record.text);
}

// With a second translation beside the book: the first translation, the
// second, nothing, and the first again.
TEST_P(Balloons, RepeatedClicksOnAPhraseCycleThroughBothTranslations) {
    Start(true);
    const auto oneRow = Phrases([&](const Placed& p) { return p.OneRow() && p.Top() < height / 3; });
    ASSERT_FALSE(oneRow.empty());
    const Placed& phrase = oneRow.front();
    ASSERT_TRUE(Click(phrase));
    ExpectBalloonOf(phrase, phrase.record.text);
    ASSERT_TRUE(Click(phrase));
    ExpectBalloonOf(phrase, kSecondText);
    ASSERT_TRUE(Click(phrase));
    ExpectNothingShown();
    ASSERT_TRUE(Click(phrase));
    ExpectBalloonOf(phrase, phrase.record.text);
}

E2E_FOR_BOTH_VARIANTS(Balloons);

}  // namespace
}  // namespace e2e
