// The fake browser becomes the prefix's default browser for a test, records
// how a program started it, and the earlier default comes back afterwards.
#include "../harness/ChildProcess.h"
#include "../harness/FakeBrowser.h"
#include "../harness/WorkFolder.h"
#include "ProbeSupport.h"

#include <windows.h>

namespace e2e {
namespace {

std::optional<std::wstring> HttpOpenCommand() {
    wchar_t value[1000];
    // RegGetValueW takes the buffer size in bytes, not characters, so the 1000 wide characters
    // give 2000 bytes here; a value that does not fit, a missing key or a wrong type all fail the
    // call and yield nullopt.
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", nullptr, RRF_RT_REG_SZ, nullptr, value,
                     &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

TEST(BrowserRegistration, WritesTheUsualFormAndRestoresTheEarlierValue) {
    // The state before the test, possibly absent, is the reference each scope below must restore
    // on destruction.
    const auto before = HttpOpenCommand();
    {
        browser::Registration fake;
        ASSERT_TRUE(fake.Ok());
        const auto command = HttpOpenCommand();
        ASSERT_TRUE(command.has_value());
        // The registered form quotes both the executable path and the %1 placeholder, so an
        // address is passed as one argument.
        EXPECT_EQ(*command, L"\"" + browser::FakeBrowserPath() + L"\" \"%1\"");
        EXPECT_TRUE(FileExists(browser::FakeBrowserPath()));
    }
    EXPECT_EQ(HttpOpenCommand(), before);
    {
        // A Registration given nullopt removes the handler for its lifetime rather than installing
        // one, so the command value must be absent inside the scope.
        browser::Registration none(std::nullopt);
        ASSERT_TRUE(none.Ok());
        EXPECT_FALSE(HttpOpenCommand().has_value());
    }
    EXPECT_EQ(HttpOpenCommand(), before);
}

TEST_F(ProbeTest, ProgramStartsTheRegisteredBrowserWithTheAddress) {
    browser::Registration fake;
    ASSERT_TRUE(fake.Ok());
    // Command 2004 makes the probe ask the system to open its address, and the probe logs the
    // command and the outcome it saw.
    ASSERT_TRUE(session.Command(2004));
    EXPECT_EQ(NewInput(), (std::vector<std::string>{"COMMAND 2004", "BROWSER-STARTED 0"}));
    const auto launch = session.WaitForBrowserLaunch(browser::kLaunchTimeoutMs);
    ASSERT_TRUE(launch.has_value()) << "the fake browser recorded no start";
    // The record is the command line the fake browser was actually started with: its quoted path
    // followed by the address the probe opened.
    EXPECT_EQ(*launch, L"\"" + browser::FakeBrowserPath() + L"\" http://example.invalid/probe");

    ASSERT_TRUE(session.Command(2004));  // each start is recorded on its own
    // A second start must yield an identical record, and the log must then hold two lines, so each
    // start appends to the log instead of replacing it.
    EXPECT_EQ(session.WaitForBrowserLaunch(browser::kLaunchTimeoutMs), launch);
    EXPECT_EQ(browser::RecordedLaunches(session.BrowserLog()).size(), 2u);
}

TEST_F(ProbeTest, NoBrowserStartsWhenNoneIsRegistered) {
    browser::Registration none(std::nullopt);
    ASSERT_TRUE(none.Ok());
    ASSERT_TRUE(session.Command(2004));
    // With nothing registered the probe logs a different outcome and the fake browser's log stays
    // empty.
    EXPECT_EQ(NewInput(), (std::vector<std::string>{"COMMAND 2004", "BROWSER-NONE 0"}));
    EXPECT_TRUE(browser::RecordedLaunches(session.BrowserLog()).empty());
}

// Starts that overlap must not lose a record: while another writer holds the
// log, the fake browser waits for its turn and then adds its line after the
// other's.
TEST(FakeBrowserLog, AStartWaitsWhileAnotherWritesTheLog) {
    WorkFolder folder(L"fake_browser_turns");
    ASSERT_TRUE(folder.Ready());
    const std::wstring log = folder.File(L"fakebrowser.log");
    // CREATE_NEW fails if a log is already there, and FILE_SHARE_READ alone keeps any other writer
    // out until this handle is closed.
    HANDLE other = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ChildProcess start;
    ASSERT_TRUE(start.Start(browser::FakeBrowserPath(), L"http://example.invalid/turn", folder.Path(),
                            {{browser::kLogVariable, log}}));
    // A start still running after 500 ms shows it is waiting for the log rather than giving up or
    // dropping its record.
    EXPECT_EQ(start.WaitForExit(500), std::nullopt) << "the start ended while the log was in use";
    const char otherLine[] = "other\n";
    DWORD written = 0;
    // One is subtracted so that the literal's terminating NUL is not written.
    EXPECT_TRUE(WriteFile(other, otherLine, sizeof otherLine - 1, &written, nullptr));
    ASSERT_TRUE(CloseHandle(other));
    EXPECT_EQ(start.WaitForExit(10000), std::optional<DWORD>(0));
    // The line order proves the waiting start wrote only after the other writer finished.
    EXPECT_EQ(browser::RecordedLaunches(log),
              (std::vector<std::wstring>{L"other", L"\"" + browser::FakeBrowserPath() + L"\" http://example.invalid/turn"}));
}

}  // namespace
}  // namespace e2e
