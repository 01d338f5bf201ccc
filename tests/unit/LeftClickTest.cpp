// Left clicks on the started reader: the closing of the open balloon, the
// translation cycle on one phrase and from phrase to phrase, phrases without
// text, and balloons and outlines that keep to their phrase's line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/TextVariant.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/StartedReader.h"

namespace {

// Line 1 is long enough to wrap over several rows of the page.
std::wstring ClickBook() {
    std::wstring text = L"Clicks on translated phrases\r\n";
    text += L"Long";
    for (int i = 0; i < 70; ++i) text += L" word" + std::to_wstring(i % 10) + L"x";
    text += L"\r\n";
    text += L"Second line with a few words in it\r\n";
    text += L"Third line\r\n";
    return text;
}

struct Record {
    unsigned line, first, last;
    std::wstring text;
};

// A translation file of the given records, in the order given.
std::string TranslationFile(const std::vector<Record>& records) {
    std::wstring text;
    for (const Record& r : records) {
        text += std::to_wstring(r.line) + L" " + std::to_wstring(r.first) + L" " + std::to_wstring(r.last) + L"\r\n" +
                r.text + L"\r\n";
    }
    return Utf16Bytes(text);
}

// The phrases that the tests click, by line and ordinal.
struct Place {
    unsigned line, ordinal;
};
const Place kSecond = {2, 0};    // "Second"
const Place kFew = {2, 1};       // "a few words"
const Place kThird = {3, 0};     // "Third", whose first translation has no text
const Place kLong = {1, 0};      // over several rows

// Translation t's text of a phrase: "<name> <t>" in Cyrillic and Latin.
std::wstring TextOf(const char* name, unsigned t) {
    return L"\u041F\u0435\u0440\u0435\u0432\u043E\u0434 " + std::wstring(name, name + strlen(name)) + L" " +
           std::to_wstring(t);
}

std::vector<Record> Translation(unsigned t) {
    return {
        {1, 0, 300, TextOf("long", t)},
        {2, 0, 5, TextOf("second", t)},
        {2, 17, 27, TextOf("few", t)},
        {3, 0, 4, t == 0 ? L"" : TextOf("third", t)},
    };
}

// What the display copy of a text is in this variant.
std::basic_string<TCHAR> Shown(const std::wstring& text) {
    std::basic_string<TCHAR> shown;
    for (wchar_t unit : text) {
        if (kUtf16Variant) {
            shown += static_cast<TCHAR>(unit);
            continue;
        }
        char byte = '?';
        const bool cyrillic = unit >= 0x0401 && unit <= 0x0451;
        WideCharToMultiByte(cyrillic ? 1251 : 1252, 0, &unit, 1, &byte, 1, nullptr, nullptr);
        shown += static_cast<TCHAR>(byte);
    }
    return shown;
}

class LeftClicks : public ::testing::Test {
protected:
    // Starts the reader on the click book with this many translations.
    void StartWith(unsigned translations) {
        ASSERT_TRUE(folder->Ready());
        ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(ClickBook())));
        for (unsigned t = 0; t < translations; ++t) {
            const std::wstring name = L"book_t" + std::to_wstring(t + 1) + L".txt";
            ASSERT_TRUE(ScratchFolder::Write(name.c_str(), TranslationFile(Translation(t))));
        }
        reader.Start();
        reader.ScrollUp(reader.ScrollOffset(), 1);
        PumpMessages();
        ASSERT_EQ(BookDocument::Instance().Lines().TranslationCount(), translations);
    }

    // Every test leaves the reader as the others expect it: no balloon up,
    // the cycle at translation 0, the started book without translations.
    void TearDown() override {
        ClickOnEmptyPage();
        EXPECT_EQ(reader.CurrentTranslation(), 0u);
        folder.reset();
        reader.Start();
        ReaderAtTopOfBook();
    }

    unsigned RegionOf(const Place& place) {
        const SegmentRegionArray& regions = reader.PhraseRegions();
        for (unsigned k = 0; k < regions.count; ++k) {
            if (regions.At(k).Line() == place.line && regions.At(k).Ordinal() == place.ordinal) return k;
        }
        ADD_FAILURE() << "no region for line " << place.line << " ordinal " << place.ordinal;
        return regions.count;
    }

    void ClickAt(const Point& document) {
        reader.SetMousePoint(document.x, document.y - reader.ScrollOffset());
        reader.OnLeftClick();
    }

    // The left margin of the window's top row holds no phrase.
    void ClickOnEmptyPage() { ClickAt(Point(5, reader.ScrollOffset() + 5)); }

    void Click(const Place& place) {
        const Rect& first = reader.PhraseRegions().At(RegionOf(place)).At(0);
        ClickAt(Point(first.Left() + first.Width() / 2, first.Top() + first.Height() / 2));
    }

    // The balloon's text as the window shows it, or "" when none is up; and
    // never more than one balloon at a time.
    std::basic_string<TCHAR> BalloonUp() {
        ReaderBalloonLayer& balloons = reader.GetBalloonLayer();
        const Balloon* shown = nullptr;
        for (unsigned i = 0; i < BalloonLayer::kSlots; ++i) {
            if (!balloons.Slot(i).Shown()) continue;
            EXPECT_EQ(shown, nullptr) << "a second balloon is up in slot " << i;
            shown = &balloons.Slot(i);
        }
        EXPECT_EQ(shown != nullptr, reader.BalloonText() != nullptr);
        return shown ? std::basic_string<TCHAR>(shown->Text()) : std::basic_string<TCHAR>();
    }

    unsigned VisibleLines() {
        OutlineLayer& outline = reader.GetOutlineLayer();
        unsigned visible = 0;
        for (unsigned i = 0; i < outline.LineCount(); ++i) visible += outline.Line(i).Visible() ? 1 : 0;
        return visible;
    }

    struct Step {
        const Place* place;  // none: a click on the empty page
        const char* balloon;  // the phrase name whose text shows, or none
        unsigned translation;  // the translation shown, and the cycle's place after the click
    };

    void Run(const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE(testing::Message() << "click " << i + 1);
            if (step.place) {
                Click(*step.place);
            } else {
                ClickOnEmptyPage();
            }
            const std::basic_string<TCHAR> expected =
                step.balloon ? Shown(TextOf(step.balloon, step.translation)) : std::basic_string<TCHAR>();
            EXPECT_EQ(BalloonUp(), expected);
            EXPECT_EQ(reader.CurrentTranslation(), step.translation);
            if (step.balloon) {
                EXPECT_GE(VisibleLines(), 4u) << "the outline comes with the balloon";
            } else {
                EXPECT_EQ(VisibleLines(), 0u) << "the outline goes with the balloon";
            }
        }
    }

    ReaderWindow& reader = StartedReader();
    std::unique_ptr<ScratchFolder> folder = std::make_unique<ScratchFolder>();
};
}  // namespace

// With one translation, clicks on one phrase alternate balloon and nothing;
// a click on another phrase while one is remembered only closes.
TEST_F(LeftClicks, WithOneTranslationAlternateAndAnotherPhraseOnlyCloses) {
    StartWith(1);
    Run({
        {&kSecond, "second", 0},
        {&kSecond, nullptr, 0},
        {&kSecond, "second", 0},
        {&kFew, nullptr, 0},
        {&kFew, "few", 0},
        {nullptr, nullptr, 0},
        {&kSecond, "second", 0},
        {&kFew, nullptr, 0},
        {&kSecond, "second", 0},
    });
    EXPECT_TRUE(ReaderWindow::LeftClick().phraseRemembered);
    ClickOnEmptyPage();
    EXPECT_FALSE(ReaderWindow::LeftClick().phraseRemembered);
    EXPECT_EQ(ReaderWindow::LeftClick().hitPhraseRegion, reader.PhraseRegions().count) << "a miss reports the count";
}

// A repeated click moves on to the next enabled translation and past the
// last one to nothing; the translation reached carries over to the next
// phrase, and the first click on a phrase shows it even when it is off.
TEST_F(LeftClicks, RepeatedClicksCycleThroughTheEnabledTranslations) {
    StartWith(3);
    LineTable& lines = BookDocument::Instance().Lines();
    lines.SetTranslationEnabled(1, false);
    Run({
        {&kSecond, "second", 0},
        {&kSecond, "second", 2},
        {&kSecond, nullptr, 0},
        {&kSecond, "second", 0},
        {&kSecond, "second", 2},
        {&kFew, nullptr, 2},
        {&kFew, "few", 2},
        {&kFew, nullptr, 0},
    });

    lines.SetTranslationEnabled(1, true);
    Run({
        {&kSecond, "second", 0},
        {&kSecond, "second", 1},
        {&kSecond, "second", 2},
        {&kSecond, nullptr, 0},
    });

    lines.SetTranslationEnabled(2, false);
    Run({
        {&kFew, "few", 0},
        {&kFew, "few", 1},
        {&kFew, nullptr, 0},
    });

    for (unsigned t = 0; t < 3; ++t) lines.SetTranslationEnabled(t, false);
    Run({
        {&kSecond, "second", 0},
        {&kSecond, nullptr, 0},
        {&kSecond, "second", 0},
    });
}

// Its outline is drawn, no balloon shows, and since no balloon is up the
// next click leaves the outline where it is.
TEST_F(LeftClicks, APhraseWithoutTextGetsItsOutlineOnly) {
    StartWith(1);
    Click(kThird);
    EXPECT_EQ(BalloonUp(), std::basic_string<TCHAR>());
    EXPECT_EQ(VisibleLines(), 4u);
    const Point corner = reader.GetOutlineLayer().Points().At(0);
    const Rect& third = reader.PhraseRegions().At(RegionOf(kThird)).At(0);
    EXPECT_EQ(corner.x, third.Left() - 3);
    EXPECT_EQ(corner.y, third.Top() - 1);

    Click(kThird);
    EXPECT_EQ(BalloonUp(), std::basic_string<TCHAR>());
    EXPECT_EQ(VisibleLines(), 4u) << "the outline stays";

    Click(kSecond);
    EXPECT_EQ(BalloonUp(), Shown(TextOf("second", 0)));
    const Rect& second = reader.PhraseRegions().At(RegionOf(kSecond)).At(0);
    EXPECT_EQ(reader.GetOutlineLayer().Points().At(0).y, second.Top() - 1) << "a later outline takes its lines";
}

// The balloon of a phrase over several rows: an eight-point outline, the
// tip on one of its anchors, the translation as the variant shows it.
TEST_F(LeftClicks, TheBalloonStandsAtTheOutlineOfItsPhrase) {
    StartWith(2);
    const SegmentRegion& region = reader.PhraseRegions().At(RegionOf(kLong));
    ASSERT_EQ(region.count, 3u) << "the long phrase covers three rows or more";
    Click(kLong);
    ASSERT_EQ(BalloonUp(), Shown(TextOf("long", 0)));
    const PointList& outline = reader.GetOutlineLayer().Points();
    ASSERT_EQ(outline.count, 8u);
    EXPECT_EQ(VisibleLines(), 8u);

    const Balloon& balloon = reader.GetBalloonLayer().Slot(static_cast<unsigned>(ReaderWindow::LeftClick().shownBalloon));
    ASSERT_TRUE(balloon.Shown());
    Point top, bottom;
    BalloonLayer::AnchorPoints(outline, top, bottom);
    EXPECT_EQ(balloon.TopAnchor().y, top.y);
    EXPECT_EQ(balloon.BottomAnchor().y, bottom.y);
    EXPECT_EQ(balloon.WrapWidth(), 400);
    const POINT tip = balloon.CalloutPoint(0);
    const int s = reader.ScrollOffset();
    EXPECT_TRUE((tip.x == top.x && tip.y == top.y - s) || (tip.x == bottom.x && tip.y == bottom.y - s));
    // The phrase text is Cyrillic: the ANSI variant shows it through the
    // Cyrillic code page and font.
    EXPECT_EQ(balloon.CharacterSet(), kUtf16Variant ? 0 : RUSSIAN_CHARSET);
}

// The loader keeps only phrases whose range lies inside their line; the
// regions, outlines and balloons built from them stay on that line's cells,
// the last line of the book included, and nothing reaches past the book.
TEST_F(LeftClicks, RegionsOutlinesAndBalloonsKeepToTheirLine) {
    ASSERT_TRUE(folder->Ready());
    const std::wstring book = ClickBook();
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(book)));
    const std::vector<Record> records = {
        {0, 0, 6, L"\u041A\u043B\u0438\u043A\u0438"},
        {0, 20, 10, L"first after last"},
        {0, 27, 29, L"past the line's end"},
        {1, 0, 4294967295u, L"far past it"},
        {2, 28, 34, L"to the line's last unit"},
        {3, 0, 10, L"the last line, CR included"},
        {9, 0, 1, L"a line the book does not have"},
    };
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", TranslationFile(records)));
    reader.Start();
    reader.ScrollUp(reader.ScrollOffset(), 1);

    LineTable& lines = BookDocument::Instance().Lines();
    const SegmentRegionArray& regions = reader.PhraseRegions();
    ASSERT_EQ(regions.count, 3u) << "only the phrases inside their lines are kept";
    TextLayer& text = reader.GetTextLayer();
    for (unsigned k = 0; k < regions.count; ++k) {
        const SegmentRegion& region = regions.At(k);
        SCOPED_TRACE(testing::Message() << "line " << region.Line());
        const unsigned firstCell = reader.LineStartCell(region.Line());
        const unsigned lastCell = firstCell + lines.At(region.Line()).Text().count - 1;
        ASSERT_LT(lastCell, text.CellCount());
        int left = text.Cell(firstCell).Left(), right = 0, top = text.Cell(firstCell).Top(), bottom = 0;
        for (unsigned c = firstCell; c <= lastCell; ++c) {
            left = std::min(left, text.Cell(c).Left());
            right = std::max(right, text.Cell(c).Right());
            bottom = std::max(bottom, text.Cell(c).Bottom());
        }
        ASSERT_GE(region.count, 1u);
        for (unsigned r = 0; r < region.count; ++r) {
            const Rect& rect = region.At(r);
            EXPECT_GE(rect.Left(), left);
            EXPECT_LE(rect.Right(), right);
            EXPECT_GE(rect.Top(), top);
            EXPECT_LE(rect.Bottom(), bottom);
        }
        const int slot = reader.ShowPhraseBalloon(lines, k);
        const PointList& outline = reader.GetOutlineLayer().Points();
        for (unsigned p = 0; p < outline.count; ++p) {
            EXPECT_GE(outline.At(p).x, left - 3);
            EXPECT_LE(outline.At(p).x, right + 2);
            EXPECT_GE(outline.At(p).y, top - 1);
            EXPECT_LE(outline.At(p).y, bottom);
        }
        const Phrase& phrase = lines.At(region.Line()).Phrase(0, region.Ordinal());
        const std::wstring expected(phrase.items.Get(), phrase.count);
        EXPECT_EQ(std::basic_string<TCHAR>(reader.GetBalloonLayer().Slot(static_cast<unsigned>(slot)).Text()),
                  Shown(expected));
        ClickOnEmptyPage();
    }
    EXPECT_EQ(lines.At(regions.At(2).Line()).Text().count, 11u) << "the last line's phrase ends on its CR";
}
