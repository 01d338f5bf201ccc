// The lines of the book, the translation flags, phrases and the totals.

#include <gtest/gtest.h>

#include "FailingAllocations.h"
#include "document/BookDocument.h"

namespace {

// With a count of zero there are no counted flags, so every index reads one shared fallback flag,
// and that flag starts off.
TEST(LineTable, WithoutTranslationsNothingIsEnabled) {
    LineTable lines;
    lines.SetTranslationCount(0);
    EXPECT_EQ(0u, lines.TranslationCount());
    EXPECT_FALSE(lines.AnyTranslationEnabled());
    EXPECT_FALSE(lines.IsTranslationEnabled(0));
    // An index without a flag reaches the one fallback flag.
    lines.SetTranslationEnabled(5, true);
    // Setting index 5 wrote the shared fallback, so the unrelated index 7 now reads true, while
    // AnyTranslationEnabled stays false because the fallback is not one of the counted flags.
    EXPECT_TRUE(lines.IsTranslationEnabled(7));
    EXPECT_FALSE(lines.AnyTranslationEnabled());
}

// Counted flags start enabled; index 2 lies past the count of two and reads the fallback, which is
// off. AnyTranslationEnabled turns false only once both counted flags are off.
TEST(LineTable, TranslationsStartEnabledAndToggleOneByOne) {
    LineTable lines;
    lines.SetTranslationCount(2);
    EXPECT_TRUE(lines.IsTranslationEnabled(0));
    EXPECT_TRUE(lines.IsTranslationEnabled(1));
    EXPECT_FALSE(lines.IsTranslationEnabled(2));

    lines.SetTranslationEnabled(0, false);
    EXPECT_FALSE(lines.IsTranslationEnabled(0));
    EXPECT_TRUE(lines.AnyTranslationEnabled());
    lines.SetTranslationEnabled(1, false);
    EXPECT_FALSE(lines.AnyTranslationEnabled());
}

// While failing is in scope the flag array cannot be allocated, yet the count still reads 2; with
// no flags stored, index 0 reads the off fallback and no translation counts as enabled.
TEST(LineTable, CountStandsWhenTheFlagsCannotBeAllocated) {
    LineTable lines;
    {
        FailingAllocations failing(1);
        lines.SetTranslationCount(2);
    }
    EXPECT_EQ(2u, lines.TranslationCount());
    EXPECT_FALSE(lines.AnyTranslationEnabled());
    EXPECT_FALSE(lines.IsTranslationEnabled(0));
}

// Each level of the lookup falls back: a phrase index past the translation's count, a translation
// index past the line's count, and the wrapped index unsigned(-1) all yield an empty phrase with
// count 0 and First and Last 0.
TEST(TextLine, PhraseFallsBackAtEachLevel) {
    TextLine line;
    ASSERT_TRUE(line.Translations().Resize(2));
    ASSERT_TRUE(line.Translation(0).Resize(1));
    line.Phrase(0, 0).Set(3, 5);

    EXPECT_EQ(3, line.Phrase(0, 0).First());
    const Phrase* fallbacks[] = {&line.Phrase(0, 1), &line.Phrase(1, 0), &line.Phrase(2, 0),
                                 &line.Phrase(static_cast<unsigned>(-1), 0)};
    for (const Phrase* phrase : fallbacks) {
        EXPECT_EQ(0u, phrase->count);
        EXPECT_EQ(0, phrase->First());
        EXPECT_EQ(0, phrase->Last());
    }
    // An out-of-range translation index hands back the translation list's own fallback member, not
    // a copy.
    EXPECT_EQ(&line.Translations().fallback, &line.Translation(2));
}

// The totals are read after RecountTotals: lines of 12, 0 and 1 characters sum to 13.
TEST(BookDocument, TotalsAreTheSumsOverAllLines) {
    BookDocument document;
    EXPECT_EQ(0u, document.TotalCharacters());
    EXPECT_EQ(0u, document.ListTotal());
    EXPECT_EQ(0u, document.Lines().count);

    LineTable& lines = document.Lines();
    ASSERT_TRUE(lines.Resize(3));
    ASSERT_TRUE(lines.At(0).Text().Resize(12));
    ASSERT_TRUE(lines.At(2).Text().Resize(1));
    document.RecountTotals();
    EXPECT_EQ(13u, document.TotalCharacters());
    EXPECT_EQ(0u, document.ListTotal());
}

}  // namespace
