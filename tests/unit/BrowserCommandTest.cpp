// Finding the default browser's program path in the http open command: the
// pure parsing of the value, and reading it from a registry key with every
// kind of bad value.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/unit/ScratchFolder.h"
#include "tests/unit/VariantText.h"
#include "window/BrowserLauncher.h"

namespace {


// ---------------------------------------------------------------------------
// The program path in a value, without the registry.

struct PathCase {
    // Label shown by SCOPED_TRACE, so a failure names the case.
    const char* what;
    const wchar_t* value;
    // The expected return value: true only for a path that starts with a drive letter, colon and
    // backslash, or with two backslashes.
    bool found;
    // The buffer is compared on every case, refused ones included. A refused path is still left
    // there, as "browser.exe" shows; the buffer is empty only when nothing was taken.
    const wchar_t* path;
};

// The cases set the rules. A leading quote takes the text up to the closing quote, or to the end
// when there is none. An unquoted value stops at its first space. A leading space gives nothing at
// all.
TEST(BrowserProgramPath, TakesOnlyTheCheckedPathFromTheValue) {
    const PathCase cases[] = {
        {"the usual form", L"\"C:\\path\\browser.exe\" -osint -url \"%1\"", true, L"C:\\path\\browser.exe"},
        {"quoted with spaces", L"\"C:\\Program Files\\Web\\browser.exe\" \"%1\"", true,
         L"C:\\Program Files\\Web\\browser.exe"},
        {"a quoted path without its closing quote", L"\"C:\\path\\browser.exe", true, L"C:\\path\\browser.exe"},
        {"unclosed quote with arguments", L"\"C:\\path\\browser.exe -url %1", true, L"C:\\path\\browser.exe -url %1"},
        {"an unquoted path with arguments", L"C:\\path\\browser.exe -url %1", true, L"C:\\path\\browser.exe"},
        {"an unquoted path keeps its first character", L"C:\\browser.exe", true, L"C:\\browser.exe"},
        {"an unquoted path with spaces stops at the first", L"C:\\Program Files\\browser.exe %1", true,
         L"C:\\Program"},
        {"a network path", L"\"\\\\server\\share\\browser.exe\" %1", true, L"\\\\server\\share\\browser.exe"},
        {"a relative path", L"\"browser.exe\" %1", false, L"browser.exe"},
        {"a relative unquoted path", L"bin\\browser.exe %1", false, L"bin\\browser.exe"},
        {"a drive without a backslash", L"\"C:browser.exe\"", false, L"C:browser.exe"},
        {"a rooted path without a drive", L"\"\\browser.exe\"", false, L"\\browser.exe"},
        {"an empty quoted path", L"\"\" %1", false, L""},
        {"a lone quote", L"\"", false, L""},
        {"a leading space", L" \"C:\\browser.exe\"", false, L""},
        {"empty", L"", false, L""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        TCHAR path[kBrowserCommandCapacity];
        EXPECT_EQ(BrowserProgramPath(T(c.value).c_str(), path, kBrowserCommandCapacity), c.found);
        EXPECT_EQ(TString(path), T(c.path));
    }
}

TEST(BrowserProgramPath, RefusesAPathLongerThanItsBuffer) {
    TCHAR path[8];
    // "C:\abcd.exe" has 11 characters and cannot fit in 8, so the call refuses and the buffer
    // holds an empty string. "C:\a.exe" has 8 characters, which with its terminator need 9 and fit
    // in 10.
    EXPECT_FALSE(BrowserProgramPath(TEXT("\"C:\\abcd.exe\""), path, 8));
    EXPECT_EQ(path[0], 0);
    EXPECT_TRUE(BrowserProgramPath(TEXT("\"C:\\a.exe\""), path, 10));
    EXPECT_EQ(TString(path), TString(TEXT("C:\\a.exe")));
}

// ---------------------------------------------------------------------------
// The result of a registry query, made into text.

struct QueryCase {
    const char* what;
    // The status and type stand for what a registry value query returned, and `data` for the
    // characters it wrote.
    LSTATUS status;
    DWORD type;
    std::vector<TCHAR> data;  // what the query wrote
    // Capacity of the buffer in TCHARs, not bytes.
    DWORD capacity;
    bool found;
    const wchar_t* text;
};

// The cases pass only ASCII text, so each character keeps its value through the cast to TCHAR in
// either character build. A terminator is appended only when asked for, which models values stored
// without one.
std::vector<TCHAR> Units(const wchar_t* text, bool terminated) {
    std::vector<TCHAR> units;
    for (const wchar_t* p = text; *p; ++p) units.push_back(static_cast<TCHAR>(*p));
    if (terminated) units.push_back(0);
    return units;
}

// Text counts only after a successful REG_SZ query with at least one character. A missing
// terminator is added when there is room: "abc" in 8 units gains one. "abcdefgh" fills all 8 units
// and leaves no room, so it is refused, and so are empty text and every other type or status.
TEST(RegistryText, IsTerminatedInItsBufferOrCountsAsNone) {
    const QueryCase cases[] = {
        {"terminated", ERROR_SUCCESS, REG_SZ, Units(L"abc", true), 8, true, L"abc"},
        {"stored without a terminator", ERROR_SUCCESS, REG_SZ, Units(L"abc", false), 8, true, L"abc"},
        {"filling the buffer with its terminator", ERROR_SUCCESS, REG_SZ, Units(L"abcdefg", true), 8, true,
         L"abcdefg"},
        {"filling the buffer without a terminator", ERROR_SUCCESS, REG_SZ, Units(L"abcdefgh", false), 8, false, L""},
        {"longer than the buffer", ERROR_MORE_DATA, REG_SZ, {}, 8, false, L""},
        {"no value", ERROR_FILE_NOT_FOUND, REG_SZ, {}, 8, false, L""},
        {"REG_EXPAND_SZ", ERROR_SUCCESS, REG_EXPAND_SZ, Units(L"abc", true), 8, false, L""},
        {"REG_DWORD", ERROR_SUCCESS, REG_DWORD, Units(L"ab", false), 8, false, L""},
        {"empty", ERROR_SUCCESS, REG_SZ, Units(L"", true), 8, false, L""},
        {"no bytes", ERROR_SUCCESS, REG_SZ, {}, 8, false, L""},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TCHAR> buffer(c.capacity, TEXT('x'));  // what an unterminated read leaves behind
        std::copy(c.data.begin(), c.data.end(), buffer.begin());
        // The byte count the query would report: three units in a Unicode build give 6 bytes.
        const DWORD bytes = static_cast<DWORD>(c.data.size() * sizeof(TCHAR));
        const bool found = TerminateRegistryText(c.status, c.type, buffer.data(), c.capacity, bytes);
        EXPECT_EQ(found, c.found);
        // Text is checked only when found, since the cases make no promise about the buffer after
        // a refusal.
        if (found) {
            EXPECT_EQ(TString(buffer.data()), T(c.text));
        }
    }
}

// ---------------------------------------------------------------------------
// Reading a key, with files that exist or not.

const wchar_t kTestKey[] = L"Software\\QuillorasUnitTests\\BrowserCommand";

// A key of its own under HKEY_CURRENT_USER, removed again afterwards.
class BrowserKey : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        folder = scratch.Path();
        browser = folder + L"\\browser.exe";
        spaced = folder + L"\\my browser.exe";
        // The two files exist so that a parsed path can pass the existence check, one of them with
        // a space in its name.
        ASSERT_TRUE(Touch(browser));
        ASSERT_TRUE(Touch(spaced));
        // Clears a key that a run stopping before TearDown could have left behind, so every test
        // starts without one.
        RemoveKey();
    }
    void TearDown() override { RemoveKey(); }

    static bool Touch(const std::wstring& file) {
        // CREATE_ALWAYS creates the file or empties an existing one. Only its existence matters,
        // so the handle is closed at once.
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        return true;
    }
    // The result is ignored, so removing a key that does not exist is harmless.
    static void RemoveKey() { RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey); }

    // The default value of the test key, as raw bytes of a type.
    static void SetValue(DWORD type, const void* data, DWORD bytes) {
        HKEY key = nullptr;
        // An ASSERT in this helper returns only from the helper, not from the calling test. The
        // value is then not written, and the test goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void SetText(const std::wstring& text, DWORD type = REG_SZ, bool terminated = true) {
        // The byte count includes the terminator only when `terminated` is set: "ab" is 6 bytes
        // with it and 4 without.
        SetValue(type, text.c_str(), static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)));
    }

    static TString Found(BrowserCommandSource& source) {
        const TCHAR* path = source.Get();
        return path ? TString(path) : TString(TEXT("<none>"));
    }

    // `"path"` padded with arguments to exactly `length` characters.
    std::wstring QuotedPadded(size_t length) const {
        std::wstring value = L"\"" + browser + L"\" ";
        // `length` must be at least the quoted path plus its closing quote and space, the size
        // before padding.
        value.append(length - value.size(), L'x');
        return value;
    }

    ScratchFolder scratch;
    std::wstring folder, browser, spaced;
};

// The cases show that 999 characters fit whether or not they are stored with a terminator, and
// 1000 never fit. A path that is found must also name an existing file: a missing file, a folder,
// a relative path and an unquoted path cut at a space all give none.
TEST_F(BrowserKey, EveryValueGivesAnExistingProgramOrNone) {
    const std::wstring none = L"<none>";
    struct Case {
        const char* what;
        DWORD type;
        std::wstring text;
        bool terminated;
        std::wstring expected;
    };
    const DWORD number = 42;
    const TString key = T(kTestKey);  // the source keeps the pointer
    const std::vector<Case> cases = {
        {"the usual form", REG_SZ, L"\"" + browser + L"\" -osint -url \"%1\"", true, browser},
        {"stored without a terminator", REG_SZ, L"\"" + browser + L"\" \"%1\"", false, browser},
        {"exactly 999 characters", REG_SZ, QuotedPadded(999), true, browser},
        {"exactly 999 characters without a terminator", REG_SZ, QuotedPadded(999), false, browser},
        {"exactly 1000 characters", REG_SZ, QuotedPadded(1000), true, none},
        {"exactly 1000 characters without a terminator", REG_SZ, QuotedPadded(1000), false, none},
        {"1001 characters", REG_SZ, QuotedPadded(1001), true, none},
        {"REG_EXPAND_SZ", REG_EXPAND_SZ, L"\"" + browser + L"\" %1", true, none},
        {"empty", REG_SZ, L"", true, none},
        {"a quoted path without its closing quote", REG_SZ, L"\"" + browser, true, browser},
        {"an unclosed quote before arguments", REG_SZ, L"\"" + browser + L" %1", true, none},
        {"an unquoted path with arguments", REG_SZ, browser + L" -url %1", true, browser},
        {"an unquoted path with spaces", REG_SZ, spaced + L" %1", true, none},
        {"a quoted path with spaces", REG_SZ, L"\"" + spaced + L"\" %1", true, spaced},
        {"a relative path", REG_SZ, L"\"browser.exe\" %1", true, none},
        {"a file that does not exist", REG_SZ, L"\"" + folder + L"\\missing.exe\" %1", true, none},
        {"a folder", REG_SZ, L"\"" + folder + L"\" %1", true, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same default value and builds a fresh source, because a source
        // keeps the first path it finds.
        SetText(c.text, c.type, c.terminated);
        BrowserCommandSource source(HKEY_CURRENT_USER, key.c_str());
        EXPECT_EQ(Found(source), T(c.expected));
    }
    {
        SCOPED_TRACE("REG_DWORD");
        // A REG_DWORD is not text, so it is written as raw bytes outside the table.
        SetValue(REG_DWORD, &number, sizeof number);
        BrowserCommandSource source(HKEY_CURRENT_USER, key.c_str());
        EXPECT_EQ(Found(source), T(none));
    }
    {
        SCOPED_TRACE("no key");
        RemoveKey();
        BrowserCommandSource source(HKEY_CURRENT_USER, key.c_str());
        EXPECT_EQ(Found(source), T(none));
    }
}

// While a source has found nothing, each Get reads the key again. The first path it finds is kept,
// so later changes to the value, and even the key's removal, leave the answer unchanged.
TEST_F(BrowserKey, NoneIsNotRememberedAndTheFirstFindingIs) {
    const TString key = T(kTestKey);
    BrowserCommandSource source(HKEY_CURRENT_USER, key.c_str());
    EXPECT_EQ(source.Get(), nullptr);  // no key yet
    SetText(L"\"" + folder + L"\\missing.exe\"");
    EXPECT_EQ(source.Get(), nullptr);
    SetText(L"\"" + browser + L"\" %1");
    EXPECT_EQ(Found(source), T(browser));  // read again: found now
    SetText(L"\"" + spaced + L"\" %1");
    EXPECT_EQ(Found(source), T(browser)) << "a change of the default browser during the run is not seen";
    RemoveKey();
    EXPECT_EQ(Found(source), T(browser));
}

// Both threads that open links (the window's and the sound player's worker)
// may ask first at the same moment: each sees the whole path.
TEST_F(BrowserKey, CallersOnSeveralThreadsSeeTheWholePath) {
    SetText(L"\"" + browser + L"\" %1");
    const TString key = T(kTestKey);
    // Each round makes a new source, so all four threads race on its first Get again.
    for (int round = 0; round < 20; ++round) {
        BrowserCommandSource source(HKEY_CURRENT_USER, key.c_str());
        std::vector<TString> seen(4);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] { seen[i] = Found(source); });
        for (std::thread& t : threads) t.join();
        // Checked only after every thread has joined, so all writes to `seen` are complete.
        for (const TString& path : seen) EXPECT_EQ(path, T(browser));
    }
}

}  // namespace
