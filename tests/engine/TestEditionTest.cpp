// The engine built without the program's edition, composed with the test's
// own (TestEdition.h): everything that belongs to an edition (the icon, the
// menus, the segments, the picture's place, the settings key, the chapter
// starts, the links and the purchase dialog) comes from that edition.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/harness/FakeBrowser.h"
#include "tests/e2e/harness/Wait.h"
#include "tests/engine/TestEdition.h"
#include "tests/unit/BitmapFile.h"
#include "tests/unit/MenuBarContents.h"
#include "tests/unit/ScratchFolder.h"
#include "window/Application.h"

namespace {

// Read only to check that scrolling the test edition leaves the offset saved under this key
// unchanged.
const wchar_t kProgramKey[] = L"MarrowgateNineVertshift";
// The offset that the settings file holds for the test edition at start-up.
const int kSavedOffset = 7;

void PumpMessages() {
    MSG message;
    // Handles every message already queued, without waiting for more, so that start-up's pending
    // work is done before the tests look at the window.
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

int SavedOffset(const wchar_t* key) {
    // A bare file name makes the profile API look in the Windows directory. The default of -99999
    // lets a missing key be told apart from any saved offset.
    return static_cast<int>(GetPrivateProfileIntW(L"Start", key, -99999, L"quillor.ini"));
}

// The application of this process with the test edition's window, started
// once in a folder of its own that holds the test edition's book and picture.
ReaderWindow& StartedTestEdition() {
    // The pointer is static, so all tests share one application started once. State one test
    // changes, such as the scroll offset, is still there for the tests after it.
    static ReaderWindow* reader = nullptr;
    if (reader) return *reader;
    // Kept static so that its files outlive this call and remain for as long as the application
    // runs.
    static ScratchFolder folder;
    EXPECT_TRUE(folder.Ready());
    EXPECT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(TestBookText())));
    EXPECT_TRUE(WriteBitmapFile(kTestPictureFile, 30, 20, RGB(20, 40, 200)));
    // Written before Start, so that start-up finds kSavedOffset under the test edition's key.
    EXPECT_TRUE(WritePrivateProfileStringW(L"Start", L"TestEditionPlace", std::to_wstring(kSavedOffset).c_str(),
                                           L"quillor.ini"));
    // Given the test allocator, the application creates a TestEditionWindow rather than the
    // program's window.
    Application* application = Application::Create(AllocateTestEditionWindow);
    // A failed start is only recorded as a failure; reader still takes whatever Window() returns.
    if (!application->Start(GetModuleHandle(nullptr), SW_SHOWNORMAL)) ADD_FAILURE() << "the reader window was not created";
    PumpMessages();
    reader = application->Window();
    return *reader;
}

TEST(TestEdition, TheMenuBarHoldsItsMenusBesideTheEnginesOwn) {
    HMENU bar = GetMenu(StartedTestEdition().Hwnd());
    ExpectMenuBar(bar, {
        {"File", {{"Exit", IDM_EXIT, false}}},
        {"Go to...", {{"Part One", 7000, false}, {"Part Two", 7001, false}, {"Part Three", 7002, false}}},
        {"Translations", {{"Testish", 8000, true}}},
        {"Drills", {{"Drill A", 11000, false}, {"Drill B", 11001, false}, {"Drill C", 11002, false}}},
        {"Dictionaries", {{"Babylon", IDM_BABYLON, false}, {"Sounds", 4150, false}}},
        {"Help", {{"How to Use...", IDM_HOW_TO_USE, false}, {"About...", IDM_ABOUT, false},
                  {"About the audio book", IDM_ABOUT_AUDIO_BOOK, false}}},
    });
    // The fourth menu, Drills, is the one the window hands out as its exercises menu.
    EXPECT_EQ(GetSubMenu(bar, 3), StartedTestEdition().ExercisesMenu());
}

TEST(TestEdition, TheWindowClassHasItsSmallIcon) {
    ReaderWindow& reader = StartedTestEdition();
    const HICON icon = reinterpret_cast<HICON>(GetClassLongPtr(reader.Hwnd(), GCLP_HICONSM));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(kTestIcon)));
    EXPECT_NE(icon, LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_SMALL_ICON)));
}

TEST(TestEdition, TheSegmentTableHoldsItsSegments) {
    ReaderWindow& reader = StartedTestEdition();
    const unsigned count = sizeof(kTestSegmentLines) / sizeof(kTestSegmentLines[0]);
    // Both the document's table and the window's regions must hold one entry per test segment
    // line.
    ASSERT_EQ(BookDocument::Instance().Segments().count, count);
    ASSERT_EQ(reader.SegmentRegions().count, count);
    for (unsigned i = 0; i < count; ++i) {
        Segment segment;
        EXPECT_TRUE(reader.GetSegment(i, segment));
        EXPECT_EQ(segment.Line(), static_cast<int>(kTestSegmentLines[i]));
    }
}

TEST(TestEdition, ThePictureStandsWhereItsDescriptionPlacesIt) {
    ReaderWindow& reader = StartedTestEdition();
    ASSERT_EQ(reader.PictureCount(), 1u);
    const Picture& picture = reader.GetPictureLayer().PictureAt(0);
    EXPECT_TRUE(picture.bitmap);
    // The line after the picture starts its room below where it would have,
    // and the picture's top lies its gap below that same place.
    const int rowStep = reader.LineHeightPixels() + reader.LineHeightPixels() / 2;
    TextLayer& text = reader.GetTextLayer();
    const int pictureLineTop = text.Cell(reader.LineStartCell(kTestPictureLine)).Top();
    const int nextLineTop = text.Cell(reader.LineStartCell(kTestPictureLine + 1)).Top();
    // For example, a next line at 300 with a room of 90 would have started at 210. The picture's
    // top is then expected at 210 + 12 = 222.
    const int wouldHaveStarted = nextLineTop - kTestPictureRoom;
    EXPECT_EQ(wouldHaveStarted - pictureLineTop, rowStep) << "the line before the picture takes one row";
    EXPECT_EQ(picture.y, wouldHaveStarted + kTestPictureGap);
    EXPECT_EQ(picture.x, kTestPictureLeft);
}

TEST(TestEdition, ItsKeyKeepsThePlaceAndItsChaptersStartWhereItSays) {
    ReaderWindow& reader = StartedTestEdition();
    // Before any chapter command, the offset is the one start-up read from the settings file.
    EXPECT_EQ(reader.ScrollOffset(), kSavedOffset) << "start-up reads the test edition's key";
    const int programsPlace = SavedOffset(kProgramKey);
    // The chapters go 2, 1, 0. Decrementing in the condition stops after 0 without the unsigned
    // value wrapping.
    for (unsigned chapter = kTestChapterCount; chapter-- > 0;) {
        SCOPED_TRACE(chapter);
        ASSERT_EQ(reader.LineStartCell(kTestChapterLines[chapter]), kTestChapterStartCells[chapter]);
        // SendMessage returns only after the command is handled, so the scroll and the saved
        // offset can be checked straight away.
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(7000 + chapter, 0), 0);
        const int top = reader.GetTextLayer().Cell(kTestChapterStartCells[chapter]).Top();
        EXPECT_EQ(reader.ScrollOffset(), top);
        EXPECT_EQ(SavedOffset(L"TestEditionPlace"), top);
    }
    EXPECT_EQ(SavedOffset(kProgramKey), programsPlace) << "the program's key is not the engine's";
}

TEST(TestEdition, ThePurchaseDialogIsItsTemplateAndProcedure) {
    ReaderWindow& reader = StartedTestEdition();
    // Cleared first, so that values left by an earlier dialog cannot satisfy the checks.
    LastPurchaseDialog() = {};
    EXPECT_EQ(reader.ShowPurchaseDialog(), kTestPurchaseResult);
    EXPECT_EQ(LastPurchaseDialog().caption, L"Test Edition Purchase");
    EXPECT_EQ(LastPurchaseDialog().window, reinterpret_cast<LPARAM>(&reader));
}

// A visible dialog of this process with the caption, or none.
HWND FindOwnDialog(const wchar_t* caption) {
    // The callback lambda captures nothing, so it can convert to a plain function pointer. The
    // search state therefore travels through the LPARAM instead.
    struct Search {
        const wchar_t* caption;
        HWND found;
    } search{caption, nullptr};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<Search*>(context);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            wchar_t text[64] = {};
            GetWindowTextW(window, text, 64);
            // Returning TRUE goes on to the next top-level window; FALSE stops the enumeration at
            // the first match.
            if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || wcscmp(text, s->caption) != 0) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(TestEdition, ItsLinksAreTheOnesStarted) {
    ReaderWindow& reader = StartedTestEdition();
    ScratchFolder logFolder;
    ASSERT_TRUE(logFolder.Ready());
    const std::wstring log = logFolder.Path() + L"\\browser.log";
    // The fake browser writes its launches to the file named by this variable. Processes started
    // from here inherit the variable.
    ASSERT_TRUE(SetEnvironmentVariableW(e2e::browser::kLogVariable, log.c_str()));
    e2e::browser::Registration browser;
    ASSERT_TRUE(browser.Ok());

    std::vector<std::wstring> expected;
    auto launch = [](const TCHAR* link) {
        std::wstring wide;
        for (const TCHAR* c = link; *c; ++c) wide += static_cast<wchar_t>(*c);
        // The expected command line is the quoted browser path followed directly by the link,
        // whose own leading space separates the two.
        return L"\"" + e2e::browser::FakeBrowserPath() + L"\"" + wide;
    };
    struct Command {
        UINT id;
        const TCHAR* link;
    };
    const Command commands[] = {
        {IDM_BABYLON, kTestDictionaryLink},
        {4150, kTestGlossaryLink},  // its "Sounds" item
        {IDM_ABOUT_AUDIO_BOOK, kTestStoreLink},
    };
    for (const Command& command : commands) {
        SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(command.id, 0), 0);
        expected.push_back(launch(command.link));
    }
    // "More..." of the About dialog, pressed while the dialog runs its loop.
    std::thread more([] {
        HWND about = nullptr;
        // Gives the dialog up to 5000 ms to appear before the thread gives up.
        if (!e2e::WaitUntil([&] { return (about = FindOwnDialog(L"About")) != nullptr; }, 5000)) return;
        SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_MORE, BN_CLICKED), 0);
        SendMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessage(reader.Hwnd(), WM_COMMAND, MAKEWPARAM(IDM_ABOUT, 0), 0);
    // Joined before any check, so that the More... launch has been requested by then.
    more.join();
    expected.push_back(launch(kTestWebSiteLink));

    // Each start is a process of its own: they may arrive in any order.
    std::vector<std::wstring> launches;
    // Re-reads the log until it holds at least as many launches as expected, because each launch
    // writes to it from its own process.
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            launches = e2e::browser::RecordedLaunches(log);
            return launches.size() >= expected.size();
        },
        10000, 20));
    // Sorting both sides makes the comparison independent of launch order. A missing or extra
    // launch still fails it.
    std::sort(launches.begin(), launches.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(launches, expected);
}

}  // namespace
