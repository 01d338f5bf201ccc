// The one byte that stands for a UTF-16 unit in an 8-bit code page: the code
// page's own byte where it holds the character, the low byte where it does
// not, never a look-alike and never a question mark.

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>

#include "base/CodePageBytes.h"
#include "base/TextVariant.h"

namespace {
struct UnitCase {
    wchar_t unit;
    unsigned char byte;
};

void ExpectBytes(const CodePageBytes& table, std::initializer_list<UnitCase> cases) {
    for (const UnitCase& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(table.ByteOf(c.unit)), c.byte)
            << "U+" << std::hex << static_cast<unsigned>(c.unit);
    }
}
}  // namespace

TEST(CodePageBytes, TheWesternCodePageHoldsDashesQuotesAndTheEllipsis) {
    ExpectBytes(WesternCodePageBytes(), {
                                            {L'A', 'A'},
                                            {L' ', ' '},
                                            {L'\r', '\r'},
                                            {0x2014, 0x97},  // em dash
                                            {0x2013, 0x96},  // en dash
                                            {0x201C, 0x93},
                                            {0x201D, 0x94},
                                            {0x2018, 0x91},
                                            {0x2019, 0x92},
                                            {0x2026, 0x85},  // ellipsis
                                            {0x20AC, 0x80},  // euro sign
                                            {0x00E9, 0xE9},
                                            {0x00A0, 0xA0},
                                        });
}

TEST(CodePageBytes, TheCyrillicCodePageHoldsItsLettersAndTheDash) {
    ExpectBytes(CyrillicCodePageBytes(), {
                                             {0x0416, 0xC6},
                                             {0x0401, 0xA8},
                                             {0x0451, 0xB8},
                                             {0x2014, 0x97},
                                             {0x2026, 0x85},
                                             {L'z', 'z'},
                                         });
}

// Where the system's conversion would pick a look-alike (C for C with an
// acute accent) or a question mark, the unit keeps its low byte.
TEST(CodePageBytes, ACharacterTheCodePageLacksKeepsItsLowByte) {
    ExpectBytes(WesternCodePageBytes(), {
                                            {0x0106, 0x06},  // C with acute: not 'C'
                                            {0x0416, 0x16},  // a Cyrillic letter
                                            {0x4E2D, 0x2D},  // a Chinese character: not '?'
                                            {0x221E, 0x1E},  // infinity: not '8'
                                        });
    ExpectBytes(CyrillicCodePageBytes(), {
                                             {0x00E9, 0xE9},  // e with acute: not 'e'
                                             {0x0106, 0x06},
                                         });
}

// The page and the track names take their bytes through the system's ANSI
// code page, which the tests' Wine prefix has as 1252.
TEST(VariantUnit, ThePageTakesItsBytesThroughTheAnsiCodePage) {
    if (!kUtf16Variant) {
        ASSERT_EQ(GetACP(), 1252u) << "the cases below are written for the Western ANSI code page";
    }
    const UnitCase cases[] = {{L'a', 'a'}, {0x2014, 0x97}, {0x201C, 0x93}, {0x2026, 0x85}, {0x00FC, 0xFC},
                              {0x0106, 0x06}, {0x0416, 0x16}};
    for (const UnitCase& c : cases) {
        if (kUtf16Variant) {
            EXPECT_EQ(static_cast<wchar_t>(VariantUnit(c.unit)), c.unit);
        } else {
            EXPECT_EQ(static_cast<unsigned char>(VariantUnit(c.unit)), c.byte)
                << "U+" << std::hex << static_cast<unsigned>(c.unit);
        }
    }
}
