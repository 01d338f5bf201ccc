// The test and the program under test meet in the one "quillor.ini" of the
// prefix: each sees the other's latest write at once.
#include "../harness/SettingsFile.h"
#include "ProbeSupport.h"

namespace e2e {
namespace {

class SettingsExchange : public ProbeTest {
protected:
    // Remove runs before ProbeTest::SetUp, so each test begins with no settings file before the
    // probe's own set-up runs; the first test depends on that to find no saved offset.
    void SetUp() override {
        ASSERT_TRUE(settings::Remove());
        ProbeTest::SetUp();
    }
};

TEST_F(SettingsExchange, EveryWriteOfTheProgramIsReadBackAtOnce) {
    EXPECT_FALSE(settings::Exists());
    EXPECT_FALSE(settings::SavedScrollOffset().has_value());
    for (int expected = 1; expected <= 5; ++expected) {
        // Each command 2006 is expected to leave the saved offset one higher, 1 through 5,
        // readable straight after the command returns with no wait in between.
        ASSERT_TRUE(session.Command(2006));
        EXPECT_EQ(settings::SavedScrollOffset(), expected);
    }
    EXPECT_TRUE(settings::Exists());
}

TEST_F(SettingsExchange, TheProgramReadsWhatTheTestWrote) {
    // The values are positive, negative, zero and large. Each is written by the test, and command
    // 2007 is then expected to report it back as "SETTING <value>".
    for (int value : {42, -7, 0, 123456}) {
        ASSERT_TRUE(settings::SaveScrollOffset(value));
        ASSERT_TRUE(session.Command(2007));
        EXPECT_EQ(NewInput(), (std::vector<std::string>{"COMMAND 2007", "SETTING " + std::to_string(value)}));
    }
    ASSERT_TRUE(settings::Remove());
    ASSERT_TRUE(session.Command(2007));
    // With no file at all, the program reports -1 as its setting.
    EXPECT_EQ(NewInput(), (std::vector<std::string>{"COMMAND 2007", "SETTING -1"}));
}

TEST(SettingsFile, LivesInTheWindowsDirectoryOfThePrefix) {
    EXPECT_EQ(settings::Path(), L"C:\\windows\\quillor.ini");
    ASSERT_TRUE(settings::Write(L"Other", L"Key", L"text value"));
    EXPECT_EQ(settings::Read(L"Other", L"Key"), L"text value");
    EXPECT_FALSE(settings::Read(L"Other", L"Missing").has_value());
    EXPECT_FALSE(settings::ReadInt(kStartSection, kScrollKey).has_value());
    ASSERT_TRUE(settings::Remove());
    EXPECT_FALSE(settings::Exists());
    // Remove reports success on an absent file as well, which is why SetUp can call it
    // unconditionally.
    EXPECT_TRUE(settings::Remove()) << "removing an absent file is no failure";
}

}  // namespace
}  // namespace e2e
