// The harness delivers input the way the system would, and each call returns
// only once the window has handled it: the probe's log is complete as soon
// as the call returns, with no waiting in the test.
#include "../harness/WindowLocator.h"
#include "ProbeSupport.h"

#include <windows.h>

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

// The name becomes the test's suffix, the key is the virtual-key code sent, and expected lists the
// probe's log lines for one press.
struct KeyCase {
    const char* name;
    UINT key;
    Lines expected;
};

// Each instance gets the ProbeTest session and log together with one KeyCase.
class KeyPress : public ProbeTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPress, ArrivesAsKeyDownCharacterAndKeyUp) {
    ASSERT_TRUE(session.SendKey(GetParam().key));
    EXPECT_EQ(NewInput(), GetParam().expected);
}

// Navigation keys log only key down and key up, while 'A' and '7' also log a CHAR; 'A' yields CHAR
// 0x61, lowercase, because Shift is not held.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    testing::Values(KeyCase{"PageUp", VK_PRIOR, {"KEYDOWN 0x21", "KEYUP 0x21"}},
                    KeyCase{"PageDown", VK_NEXT, {"KEYDOWN 0x22", "KEYUP 0x22"}},
                    KeyCase{"Up", VK_UP, {"KEYDOWN 0x26", "KEYUP 0x26"}},
                    KeyCase{"Down", VK_DOWN, {"KEYDOWN 0x28", "KEYUP 0x28"}},
                    KeyCase{"LetterA", 'A', {"KEYDOWN 0x41", "CHAR 0x61", "KEYUP 0x41"}},
                    KeyCase{"Digit7", '7', {"KEYDOWN 0x37", "CHAR 0x37", "KEYUP 0x37"}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The harness chooses the keystrokes itself, so expected includes any Shift it needs on the
// layout.
struct CharacterCase {
    const char* name;
    wchar_t character;
    Lines expected;
};

class TypedCharacter : public ProbeTest, public testing::WithParamInterface<CharacterCase> {};

// The reader acts on these characters as WM_CHAR; they need Shift on the
// US layout of the test display, and the key messages come with them.
TEST_P(TypedCharacter, ArrivesWithShiftAndTheCharacterMessage) {
    ASSERT_TRUE(session.TypeCharacter(GetParam().character));
    EXPECT_EQ(NewInput(), GetParam().expected);
}

// For '!' Shift (0x10) goes down before the '1' key (0x31), and the two are released in reverse
// order; 'q' needs no Shift and logs no 0x10 lines.
INSTANTIATE_TEST_SUITE_P(
    Characters, TypedCharacter,
    testing::Values(
        CharacterCase{"Exclamation", L'!', {"KEYDOWN 0x10", "KEYDOWN 0x31", "CHAR 0x21", "KEYUP 0x31", "KEYUP 0x10"}},
        CharacterCase{"Quote", L'"', {"KEYDOWN 0x10", "KEYDOWN 0xde", "CHAR 0x22", "KEYUP 0xde", "KEYUP 0x10"}},
        CharacterCase{"Ampersand", L'&', {"KEYDOWN 0x10", "KEYDOWN 0x37", "CHAR 0x26", "KEYUP 0x37", "KEYUP 0x10"}},
        CharacterCase{"Parenthesis", L'(', {"KEYDOWN 0x10", "KEYDOWN 0x39", "CHAR 0x28", "KEYUP 0x39", "KEYUP 0x10"}},
        CharacterCase{"Lowercase", L'q', {"KEYDOWN 0x51", "CHAR 0x71", "KEYUP 0x51"}}),
    [](const testing::TestParamInfo<CharacterCase>& info) { return std::string(info.param.name); });

TEST_F(ProbeTest, RepeatedKeysAllArriveInOrder) {
    // The second argument repeats the press; each press completes its down and up before the next
    // one starts.
    ASSERT_TRUE(session.SendKey(VK_NEXT, 3));
    EXPECT_EQ(NewInput(), (Lines{"KEYDOWN 0x22", "KEYUP 0x22", "KEYDOWN 0x22", "KEYUP 0x22", "KEYDOWN 0x22",
                                 "KEYUP 0x22"}));
}

TEST_F(ProbeTest, ClicksArriveAtTheClientPoint) {
    // Points are client coordinates, and a move to the point precedes each button pair so the
    // window sees the pointer where the button acts.
    ASSERT_TRUE(session.Click({30, 40}));
    EXPECT_EQ(NewInput(), (Lines{"MOUSEMOVE 30 40", "LBUTTONDOWN 30 40", "LBUTTONUP 30 40"}));
    ASSERT_TRUE(session.RightClick({1200, 900}));
    EXPECT_EQ(NewInput(), (Lines{"MOUSEMOVE 1200 900", "RBUTTONDOWN 1200 900", "RBUTTONUP 1200 900"}));
}

TEST_F(ProbeTest, WheelNotchesArriveWithTheirSign) {
    // 120 is one notch; a count of 2 gives two separate -120 messages rather than one of -240.
    ASSERT_TRUE(session.Wheel(120));
    EXPECT_EQ(NewInput(), (Lines{"WHEEL 120"}));
    ASSERT_TRUE(session.Wheel(-120, 2));
    EXPECT_EQ(NewInput(), (Lines{"WHEEL -120", "WHEEL -120"}));
}

TEST_F(ProbeTest, ScrollBarMessagesCarryCodeAndThumbPosition) {
    ASSERT_TRUE(session.ScrollBar(SB_LINEDOWN));
    ASSERT_TRUE(session.ScrollBar(SB_THUMBTRACK, 300));
    ASSERT_TRUE(session.ScrollBar(SB_THUMBPOSITION, 600));
    // Each line holds the scroll code's value and the position: SB_LINEDOWN is 1 with position 0,
    // SB_THUMBTRACK is 5 and SB_THUMBPOSITION is 4.
    EXPECT_EQ(NewInput(), (Lines{"VSCROLL 1 0", "VSCROLL 5 300", "VSCROLL 4 600"}));
}

TEST_F(ProbeTest, ScrollBarStateIsReadInsideTheProgram) {
    // The values 0, 1000, 100 and 250 are the scroll bar state the probe window starts with.
    auto before = session.VerticalScrollBar();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->min, 0);
    EXPECT_EQ(before->max, 1000);
    EXPECT_EQ(before->page, 100);
    EXPECT_EQ(before->pos, 250);
    ASSERT_TRUE(session.ScrollBar(SB_THUMBPOSITION, 600));
    auto after = session.VerticalScrollBar();
    ASSERT_TRUE(after.has_value());
    // Sending SB_THUMBPOSITION must have moved the thumb as seen from inside the program, not just
    // been logged.
    EXPECT_EQ(after->pos, 600);
}

TEST_F(ProbeTest, MenuBarIsReadInsideTheProgram) {
    auto bar = session.MenuBar();
    ASSERT_TRUE(bar.has_value());
    ASSERT_EQ(bar->size(), 2u);
    EXPECT_EQ((*bar)[0].text, L"File");
    // A top-level popup reports id -1, while command items keep their own ids, such as 2000 for
    // Exit.
    EXPECT_EQ((*bar)[0].id, -1);
    ASSERT_EQ((*bar)[0].items.size(), 1u);
    EXPECT_EQ((*bar)[0].items[0].text, L"Exit");
    EXPECT_EQ((*bar)[0].items[0].id, 2000);
    EXPECT_FALSE((*bar)[0].items[0].checked);

    EXPECT_EQ((*bar)[1].text, L"View");
    const auto& view = (*bar)[1].items;
    ASSERT_EQ(view.size(), 3u);
    EXPECT_EQ(view[0].text, L"Next colour");
    EXPECT_EQ(view[0].id, 2002);
    EXPECT_TRUE(view[0].checked);
    // A separator has no text to check; its flag is the only thing tested.
    EXPECT_TRUE(view[1].separator);
    EXPECT_EQ(view[2].text, L"Unavailable");
    EXPECT_TRUE(view[2].grayed);
    EXPECT_FALSE(view[2].checked);
}

// end performs the ending through the session and exitCode is the code the process must report
// afterwards.
struct EndingCase {
    const char* name;
    bool (*end)(ReaderSession&);
    DWORD exitCode;
};

class Ending : public ProbeTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(Ending, EndsTheProcessWithItsExitCode) {
    ASSERT_TRUE(GetParam().end(session));
    // Two seconds bounds the wait so a process that never ends fails the test instead of hanging
    // it.
    const auto code = session.WaitForExit(2000);
    ASSERT_TRUE(code.has_value()) << "the process still runs after 2 s";
    EXPECT_EQ(*code, GetParam().exitCode);
    EXPECT_FALSE(session.Running());
}

// Command 2000 and the close box end with 0, command 2001 with 7, and Terminate with 0xDEAD.
INSTANTIATE_TEST_SUITE_P(
    Endings, Ending,
    testing::Values(EndingCase{"ExitCommand", [](ReaderSession& s) { return s.PostCommand(2000); }, 0},
                    EndingCase{"QuitWithCode", [](ReaderSession& s) { return s.PostCommand(2001); }, 7},
                    EndingCase{"CloseBox", [](ReaderSession& s) { return s.Close(); }, 0},
                    EndingCase{"Terminate", [](ReaderSession& s) { s.Terminate(); return true; }, 0xDEAD}),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST(SessionLifetime, EndsItsProgramWhenItGoesOutOfScope) {
    WorkFolder folder(CurrentTestName());
    DWORD pid = 0;
    {
        ReaderSession session;
        ASSERT_TRUE(session.Start(HarnessFile(L"e2e_probe_window.exe"), folder, kProbeClass));
        // The id is kept so the process can be checked after the session is destroyed at the end
        // of the scope.
        pid = session.ProcessId();
    }
    // If OpenProcess fails because the process is gone, nothing is checked here and the window
    // search below still has to find nothing.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process) {  // a handle to an ended process may still be had: it is signalled
        EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(CloseHandle(process));
    }
    EXPECT_EQ(FindProcessWindow(pid, kProbeClass), nullptr);
}

}  // namespace
}  // namespace e2e
