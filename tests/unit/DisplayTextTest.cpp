#include <gtest/gtest.h>

#include <string>

#include "base/TextVariant.h"
#include "tests/unit/FailingAllocations.h"
#include "tests/unit/StartedReader.h"

namespace {
struct DisplayCase {
    const wchar_t* text;
    const char* ansiBytes;  // what the ANSI variant shows
    int ansiCharacterSet;
};

void Fill(BoundedArray<wchar_t>& units, const std::wstring& text) {
    EXPECT_TRUE(units.Resize(static_cast<unsigned>(text.size())) || text.empty());
    for (unsigned i = 0; i < text.size(); ++i) units.At(i) = text[i];
}
}  // namespace

// The UTF-16 variant shows the units as they are; the ANSI variant turns
// each unit into one byte, Cyrillic through code page 1251 (and asks for the
// Cyrillic character set), everything else through code page 1252, and a
// unit that its code page lacks into its low byte.
TEST(DisplayText, EachUnitBecomesOneDisplayUnit) {
    const DisplayCase cases[] = {
        {L"Chapter 1\r", "Chapter 1\r", ANSI_CHARSET},
        {L"\u0414\u0430, \u0451\u0436", "\xC4\xE0, \xB8\xE6", RUSSIAN_CHARSET},
        {L"caf\u00E9 \u2014 na\u00EFve", "caf\xE9 \x97 na\xEFve", ANSI_CHARSET},
        {L"\u0401\u0451 and then Latin", "\xA8\xB8 and then Latin", RUSSIAN_CHARSET},
        {L"\u201Cso\u201D\u2026 \u2018it\u2019s\u2019 \u20AC", "\x93so\x94\x85 \x91it\x92s\x92 \x80", ANSI_CHARSET},
        // What the code page lacks keeps its low byte: no look-alike letter
        // (C for C with an acute accent), no question mark.
        {L"\u0106a\u4E2Db\u221E", "\x06" "a\x2D" "b\x1E", ANSI_CHARSET},
        {L"\u0416\u0106", "\xC6\x06", RUSSIAN_CHARSET},
    };
    ReaderWindow& reader = StartedReader();
    for (const DisplayCase& c : cases) {
        BoundedArray<wchar_t> units;
        Fill(units, c.text);
        const DisplayText shown = reader.CopyDisplayText(units);
        ASSERT_NE(shown.Get(), nullptr);
        const std::basic_string<TCHAR> got(shown.Get());
        if (kUtf16Variant) {
            EXPECT_EQ(std::wstring(got.begin(), got.end()), std::wstring(c.text));
            EXPECT_EQ(shown.characterSet, 0);
        } else {
            EXPECT_EQ(std::string(got.begin(), got.end()), std::string(c.ansiBytes));
            EXPECT_EQ(shown.characterSet, c.ansiCharacterSet);
        }
    }
}

TEST(DisplayText, AnEmptyTextGivesAnEmptyTerminatedCopy) {
    BoundedArray<wchar_t> none;
    const DisplayText shown = StartedReader().CopyDisplayText(none);
    EXPECT_EQ(shown.characterSet, 0);
    ASSERT_NE(shown.Get(), nullptr);
    EXPECT_EQ(shown.Get()[0], 0);
}

// No room for the copy: no units at all, which the title and the balloon
// take as nothing to show, and the plain character set.
TEST(DisplayText, WithoutRoomForTheCopyThereIsNoText) {
    BoundedArray<wchar_t> units;
    Fill(units, L"\u0414\u0430");
    ReaderWindow& reader = StartedReader();
    FailingAllocations failing(1);
    const DisplayText shown = reader.CopyDisplayText(units);
    EXPECT_FALSE(shown);
    EXPECT_EQ(shown.Get(), nullptr);
    EXPECT_EQ(shown.characterSet, ANSI_CHARSET);
}
