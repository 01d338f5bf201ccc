// WideString::Assign copies a terminated text, terminator included.

#include <gtest/gtest.h>

#include <string>

#include "FailingAllocations.h"
#include "base/WideString.h"

namespace {

std::wstring UnitsOf(const WideString& string) {
    return string.items ? std::wstring(string.items.Get(), string.count) : std::wstring();
}

TEST(WideString, NewStringIsEmpty) {
    WideString string;
    EXPECT_EQ(0u, string.count);
    EXPECT_EQ(nullptr, string.items.Get());
}

TEST(WideString, AssignKeepsTheTextAndItsTerminator) {
    struct AssignCase {
        const wchar_t* text;
        std::wstring units;
    };
    const AssignCase cases[] = {
        {L"", std::wstring(1, L'\0')},
        {L"abc", std::wstring(L"abc", 4)},
        {L"mrg9_01.WAV", std::wstring(L"mrg9_01.WAV", 12)},
        {L"\x041A\x0430", std::wstring(L"\x041A\x0430", 3)},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        WideString string;
        EXPECT_EQ(&string, &WideString::Assign(string, c.text));
        EXPECT_EQ(c.units, UnitsOf(string));
    }
}

TEST(WideString, AssignReplacesTheWholeOldText) {
    WideString string;
    WideString::Assign(string, L"a longer text");
    WideString::Assign(string, L"ab");
    EXPECT_EQ(std::wstring(L"ab", 3), UnitsOf(string));
}

TEST(WideString, AssignWithoutMemoryLeavesAnEmptyStringAndAZeroFallback) {
    WideString string;
    WideString::Assign(string, L"old");
    string.At(99) = L'x';
    {
        FailingAllocations failing(1);
        WideString::Assign(string, L"abc");
    }
    EXPECT_EQ(0u, string.count);
    EXPECT_EQ(nullptr, string.items.Get());
    EXPECT_EQ(L'\0', string.fallback);
}

}  // namespace
