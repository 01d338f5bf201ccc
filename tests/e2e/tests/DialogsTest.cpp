// The About, Help and purchase dialogs and the browser links, in both
// variants, driven as a user drives them: menu commands, clicks on the
// dialogs' buttons, Escape and the close box; what the fake browser was
// started with; what the screen shows.
#include "resources/resource.h"
#include "tests/unit/DialogTemplate.h"
#include "tests/ExpectedLinks.h"
#include "../harness/DialogWindow.h"
#include "../harness/FakeBrowser.h"
#include "../harness/Ocr.h"
#include "../harness/Report.h"
#include "../harness/ScreenCapture.h"
#include "../harness/SettingsFile.h"
#include "PageSpots.h"
#include "../support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace e2e {
namespace {

constexpr DWORD kDialogTimeoutMs = 10000;
const wchar_t kPurchaseCaption[] = L"The Lantern Quay CD";

using expected_links::Link;

// What the fake browser records for a start with `link`.
std::wstring Launch(Link link) {
    return L"\"" + browser::FakeBrowserPath() + L"\"" + expected_links::AddressOf(link);
}

// Lower-case letters and digits only: OCR is loose about spaces and marks.
std::string Letters(const std::string& text) {
    std::string out;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// OCR of small screen fonts confuses a letter now and then ("o" and "a",
// "q" and "g"): a short text may differ by one letter, a longer one by one
// in eight more.
bool ReadsAs(const std::string& read, const std::string& expected) {
    return EditDistance(read, expected) <= 1 + expected.size() / 8;
}

// Counts every process that the reader starts from now on, whatever program
// it is and however soon it ends: the reader goes into a job of its own
// (within the harness's), into which the system puts each process it starts,
// and the job's record counts every process that was ever in it.
class StartedProcesses {
public:
    explicit StartedProcesses(DWORD readerId) {
        if (!job_) {
            FailWithLastError("CreateJobObjectW");
            return;
        }
        HANDLE reader = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, readerId);
        if (!reader) {
            FailWithLastError("OpenProcess of the reader");
            return;
        }
        watching_ = AssignProcessToJobObject(job_, reader) != FALSE;
        if (!watching_) FailWithLastError("AssignProcessToJobObject of the reader");
        (void)CloseHandle(reader);  // the job holds the reader, not this handle
    }
    ~StartedProcesses() {
        if (job_) (void)CloseHandle(job_);  // the job does not end its processes
    }
    StartedProcesses(const StartedProcesses&) = delete;
    StartedProcesses& operator=(const StartedProcesses&) = delete;

    bool Watching() const { return watching_; }

    // Processes started so far: all that were in the job but the reader.
    std::optional<DWORD> Count() const {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION record{};
        if (!watching_ || !QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &record,
                                                     sizeof record, nullptr)) {
            FailWithLastError("QueryInformationJobObject");
            return std::nullopt;
        }
        return record.TotalProcesses - 1;
    }

private:
    HANDLE job_ = CreateJobObjectW(nullptr, nullptr);
    bool watching_ = false;
};

class Dialogs : public ReaderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(folder.AddSampleText());
        // The book opens at its top, whose first row is the title: spoken
        // segments, of the first track (see PurchaseDialogRun).
        ASSERT_TRUE(settings::Remove());
        ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    }

    // The template of dialog `id` in the reader's program file.
    DialogTemplate TemplateOf(WORD id) {
        DialogTemplate read;
        HMODULE program = LoadLibraryExW(ReaderExe(GetParam()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_NE(program, nullptr);
        if (program) {
            EXPECT_TRUE(LoadTemplate(id, read, program)) << "no template " << id;
            FreeLibrary(program);
        }
        return read;
    }

    // Every control of the shown dialog where its template puts it, in
    // pixels from the template's dialog units, with the template's text.
    void ExpectLaidOutAsTemplate(DialogWindow& dialog, WORD templateId) {
        const DialogTemplate expected = TemplateOf(templateId);
        const auto controls = dialog.Controls();
        ASSERT_EQ(controls.size(), expected.controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& want = expected.controls[i];
            SCOPED_TRACE("control " + std::to_string(i + 1) + " " + Narrow(want.text));
            EXPECT_EQ(controls[i].id, want.id);
            EXPECT_EQ(controls[i].className, want.className);
            if (want.text[0] != L'#') {
                EXPECT_EQ(controls[i].text, want.text);
            }
            const auto pixels = dialog.DialogUnitsToPixels(RECT{want.x, want.y, want.x + want.cx, want.y + want.cy});
            ASSERT_TRUE(pixels.has_value());
            EXPECT_EQ(controls[i].rect.left, pixels->left);
            EXPECT_EQ(controls[i].rect.top, pixels->top);
            if ((want.style & 0x0F) != SS_BITMAP) {  // a picture control takes its bitmap's size
                EXPECT_EQ(controls[i].rect.right, pixels->right);
                EXPECT_EQ(controls[i].rect.bottom, pixels->bottom);
            }
        }
    }

    // The words that a picture of `area` of `picture` shows, as letters
    // only. Text on a coloured ground (the caption) is made black on white
    // first.
    std::string ReadArea(const Image& picture, const RECT& area, bool colouredGround, bool oneLine) {
        // OCR misses words that touch the picture's edge: a white margin.
        const Image part = picture.Crop(area);
        const int margin = 12;
        Image padded(part.Width() + 2 * margin, part.Height() + 2 * margin);
        for (int y = 0; y < padded.Height(); ++y)
            for (int x = 0; x < padded.Width(); ++x) padded.Set(x, y, Rgb{255, 255, 255});
        // Text is what clearly differs from the area on average: dark on an
        // inactive caption, white on an active one.
        long long sum = 0;
        for (int y = 0; y < part.Height(); ++y)
            for (int x = 0; x < part.Width(); ++x) sum += part.At(x, y).r + part.At(x, y).g + part.At(x, y).b;
        const long long mean = part.Empty() ? 0 : sum / (static_cast<long long>(part.Width()) * part.Height());
        for (int y = 0; y < part.Height(); ++y)
            for (int x = 0; x < part.Width(); ++x) {
                const Rgb c = part.At(x, y);
                const bool ink = std::abs(c.r + c.g + c.b - mean) > 150;
                padded.Set(x + margin, y + margin, !colouredGround ? c : ink ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
            }
        const auto text = oneLine ? ReadTextLine(padded, folder) : ReadText(padded, folder);
        EXPECT_TRUE(text.has_value());
        return text ? Letters(*text) : std::string();
    }

    // What the dialog shows: its caption on the title bar, each button's
    // text on the button, and `words` (letters only) somewhere in it.
    void ExpectShown(DialogWindow& dialog, const std::vector<std::string>& words) {
        const Image picture = dialog.Screenshot();
        ASSERT_FALSE(picture.Empty());
        const RECT window = dialog.WindowRect(), client = dialog.ClientRectOnScreen();
        const LONG left = client.left - window.left, top = client.top - window.top;
        // The frame is as thick above the caption as beside the client area.
        const RECT titleBar{left, left, picture.Width() - left - GetSystemMetrics(SM_CXSIZE),
                            left + GetSystemMetrics(SM_CYCAPTION) - 1};
        const std::string caption = ReadArea(picture, titleBar, true, true);
        EXPECT_TRUE(ReadsAs(caption, Letters(Narrow(dialog.Caption())))) << "caption read: " << caption;
        for (const DialogControl& control : dialog.Controls()) {
            if (control.className != L"Button") continue;
            // Inside the button's edges and its focus frame.
            const int inset = 4;
            const RECT onPicture{left + control.rect.left + inset, top + control.rect.top + inset,
                                 left + control.rect.right - inset, top + control.rect.bottom - inset};
            const std::string read = ReadArea(picture, onPicture, false, true);
            EXPECT_TRUE(ReadsAs(read, Letters(Narrow(control.text)))) << "button " << control.id << " read: " << read;
        }
        const std::string all = ReadArea(picture, RECT{0, top, picture.Width(), picture.Height()}, false, false);
        for (const std::string& expected : words)
            EXPECT_LE(EditDistanceWithin(all, expected), 1 + expected.size() / 8) << expected << " in " << all;
    }

    // Every text of the dialog is shown whole: no line of it is cut off by
    // the bottom edge of its control, and what the control shows reads as
    // the text's end (its last words; letters only).
    void ExpectTextsShownWhole(DialogWindow& dialog) {
        const Image picture = dialog.Screenshot();
        ASSERT_FALSE(picture.Empty());
        const RECT window = dialog.WindowRect(), client = dialog.ClientRectOnScreen();
        const LONG left = client.left - window.left, top = client.top - window.top;
        int texts = 0;
        for (const DialogControl& control : dialog.Controls()) {
            if (control.className != L"Static" || (control.style & 0x0F) == SS_BITMAP) continue;
            ++texts;
            SCOPED_TRACE(Narrow(control.text));
            const RECT area{left + control.rect.left, top + control.rect.top, left + control.rect.right,
                            top + control.rect.bottom};
            const RECT lastRow{area.left, area.bottom - 1, area.right, area.bottom};
            EXPECT_EQ(picture.Count(lastRow, [](const Rgb& c) { return c.r + c.g + c.b < 300; }), 0)
                << "a line of the text is cut off at the control's bottom edge";
            const std::string letters = Letters(Narrow(control.text));
            const std::string ending = letters.substr(letters.size() > 35 ? letters.size() - 35 : 0);
            const std::string read = ReadArea(picture, area, false, false);
            EXPECT_LE(EditDistanceWithin(read, ending), 1 + ending.size() / 8) << ending << " in " << read;
        }
        EXPECT_GT(texts, 0) << "the dialog shows no text";
    }

    // The text of the dialog's picture stands as far from the dialog's left
    // edge as from its right: the picture control may be wider than its
    // picture, since its width comes from the dialog's font.
    void ExpectPictureTextCentred(DialogWindow& dialog) {
        const Image picture = dialog.Screenshot();
        ASSERT_FALSE(picture.Empty());
        const RECT window = dialog.WindowRect(), client = dialog.ClientRectOnScreen();
        const LONG left = client.left - window.left, top = client.top - window.top;
        const LONG width = client.right - client.left;
        for (const DialogControl& control : dialog.Controls()) {
            if (control.className != L"Static" || (control.style & 0x0F) != SS_BITMAP) continue;
            // Black text only: the frame's shadow and the buttons are grey.
            LONG first = width, last = -1;
            for (LONG y = control.rect.top; y < control.rect.bottom; ++y)
                for (LONG x = 0; x < width; ++x) {
                    const Rgb c = picture.At(left + x, top + y);
                    if (c.r + c.g + c.b >= 150) continue;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            ASSERT_LE(first, last) << "no text in the picture";
            const LONG rightMargin = width - 1 - last;
            EXPECT_LE(std::abs(first - rightMargin), 4) << "left margin " << first << ", right margin " << rightMargin;
            return;
        }
        ADD_FAILURE() << "the dialog shows no picture";
    }

    // Nothing more is started within a second.
    void ExpectNoFurtherLaunch() {
        const auto launch = reader.WaitForBrowserLaunch(1000);
        EXPECT_FALSE(launch.has_value()) << Narrow(*launch);
    }
};

// With no browser registered every link starts nothing and the reader goes
// on; nothing is remembered of that, so once a browser is registered every
// link starts it once with its own address, and "More..." does each time.
// What the browser logged tells the starts: a start that Wine fails and the
// reader tries again puts one more process into the job, which never runs.
TEST_P(Dialogs, LinksStartTheRegisteredBrowserWithTheirAddresses) {
    // The fake browser's record cannot show a start while it is not
    // registered: the count of started processes shows any program started.
    const StartedProcesses started(reader.ProcessId());
    ASSERT_TRUE(started.Watching());
    {
        browser::Registration none(std::nullopt);
        ASSERT_TRUE(none.Ok());
        for (int command : {IDM_BABYLON, IDM_ABOUT_AUDIO_BOOK, IDM_GLOSSARY_FIRST + 49})
            ASSERT_TRUE(reader.Command(static_cast<WORD>(command))) << command;
        ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
        DialogWindow about;
        ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
        ASSERT_TRUE(about.Press(IDC_ABOUT_MORE));
        ASSERT_TRUE(about.PressToEnd(IDOK));
        ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));
        EXPECT_TRUE(reader.WaitIdle());
        EXPECT_EQ(started.Count(), std::optional<DWORD>(0)) << "a link started a program with no browser registered";
        EXPECT_TRUE(reader.Running());
    }

    browser::Registration fake;
    ASSERT_TRUE(fake.Ok());
    const std::optional<DWORD> startedBefore = started.Count();
    ASSERT_TRUE(startedBefore.has_value());
    const struct {
        int command;
        Link link;
    } menuLinks[] = {
        {IDM_BABYLON, Link::Dictionary},
        {IDM_ABOUT_AUDIO_BOOK, Link::UsStore},
        {IDM_GLOSSARY_FIRST, Link::Glossary},
        {IDM_GLOSSARY_FIRST + 49, Link::Glossary},
        {IDM_GLOSSARY_END - 1, Link::Glossary},
    };
    for (const auto& link : menuLinks) {
        SCOPED_TRACE(link.command);
        ASSERT_TRUE(reader.Command(static_cast<WORD>(link.command)));
        EXPECT_EQ(reader.WaitForBrowserLaunch(browser::kLaunchTimeoutMs), Launch(link.link));
    }
    ExpectNoFurtherLaunch();
    // The count sees each start, as it would have seen one above, and each
    // start tried again once more.
    const std::optional<DWORD> startedAfter = started.Count();
    ASSERT_TRUE(startedAfter.has_value());
    EXPECT_GE(*startedAfter, *startedBefore + static_cast<DWORD>(std::size(menuLinks)));

    ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
    DialogWindow about;
    ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(about.Press(IDC_ABOUT_MORE));
        EXPECT_EQ(reader.WaitForBrowserLaunch(browser::kLaunchTimeoutMs), Launch(Link::WebSite));
        EXPECT_TRUE(DialogWindow::Shown(reader.ProcessId(), L"About")) << "\"More...\" ended the dialog";
    }
    ASSERT_TRUE(about.PressToEnd(IDOK));
    ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));
    ExpectNoFurtherLaunch();
}

// The keyboard ends "About" as "OK" does, with the focus where the dialog
// puts it on opening: Enter as well as Escape, and neither opens the web
// site ("More..." is no default button).
TEST_P(Dialogs, AboutEndsOnEnterAndEscapeWithoutStartingTheBrowser) {
    browser::Registration fake;
    ASSERT_TRUE(fake.Ok());
    const struct {
        const char* name;
        UINT key;
    } keys[] = {{"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
        DialogWindow about;
        ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
        const auto ok = about.Control(IDOK);
        ASSERT_TRUE(ok.has_value());
        EXPECT_EQ(about.Focus(), ok->window) << "the focus is not on \"OK\"";
        ASSERT_TRUE(about.PressKey(key.key));
        ExpectNoFurtherLaunch();
        ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));
        EXPECT_TRUE(reader.WaitIdle());
        EXPECT_TRUE(IsWindowEnabled(reader.Window()));
    }
}

TEST_P(Dialogs, AboutAndHelpShowTheirTemplatesAndEndAsAUserEndsThem) {
    ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
    DialogWindow about;
    ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
    EXPECT_FALSE(IsWindowEnabled(reader.Window())) << "the page takes input under the dialog";
    ExpectLaidOutAsTemplate(about, IDD_ABOUT);
    ExpectShown(about, {"quillorareadingseriesversion13"});
    ASSERT_TRUE(about.PressEscape());
    ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));
    EXPECT_TRUE(IsWindowEnabled(reader.Window()));

    ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
    ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
    ASSERT_TRUE(about.CloseBox());
    ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));

    ASSERT_TRUE(reader.PostCommand(IDM_HOW_TO_USE));
    DialogWindow help;
    ASSERT_TRUE(help.Find(reader.ProcessId(), L"Help", kDialogTimeoutMs));
    ExpectLaidOutAsTemplate(help, IDD_HELP);
    ExpectShown(help, {"clickintothetextwiththeleftmousebuttontoviewatranslation", "clickagaintohideit",
                       "clickwiththerightmousebuttontolistentothenarration", "clickagaintostopit"});
    ExpectPictureTextCentred(help);
    ASSERT_TRUE(help.PressToEnd(IDC_HELP_OK));
    ASSERT_TRUE(help.WaitGone(kDialogTimeoutMs));
    EXPECT_TRUE(reader.WaitIdle());
}

// The purchase dialog as a user meets it: a right click on the page's first
// word, whose segment's track file ("mrg9_01.WAV") is not beside the book,
// has the sound player's worker show it.
class PurchaseDialogRun {
public:
    explicit PurchaseDialogRun(ReaderSession& reader) {
        const auto rows = spots::Rows(reader.Screenshot());
        if (rows.empty() || rows.front().words.empty()) {
            Fail("no word on the page to right-click");
            return;
        }
        if (!reader.RightClick(spots::Middle(rows.front().words.front()))) return;
        shown_ = dialog.Find(reader.ProcessId(), kPurchaseCaption, kDialogTimeoutMs);
    }
    bool Shown() const { return shown_; }

    DialogWindow dialog;

private:
    bool shown_ = false;
};

TEST_P(Dialogs, PurchaseDialogFromAWorkerThreadOpensTheStorePages) {
    browser::Registration fake;
    ASSERT_TRUE(fake.Ok());
    PurchaseDialogRun run(reader);
    ASSERT_TRUE(run.Shown());
    DialogWindow& dialog = run.dialog;
    EXPECT_NE(dialog.ThreadId(), GetWindowThreadProcessId(reader.Window(), nullptr));
    EXPECT_EQ(GetWindow(dialog.Window(), GW_OWNER), reader.Window());
    ExpectLaidOutAsTemplate(dialog, IDD_PURCHASE);
    const auto cancel = dialog.Control(IDCANCEL);
    ASSERT_TRUE(cancel.has_value());
    EXPECT_EQ(dialog.Focus(), cancel->window) << "the focus is not on \"Cancel\"";
    ExpectShown(dialog, {"quillorareadingseriesversion13", "anappropriateaudiofilewasnotfound",
                         "youcanpurchasethisbookfromamazon", "marrowgate9"});
    ExpectTextsShownWhole(dialog);

    // The page takes no clicks but still paints: a chapter jump posted to it
    // repaints the part of it that the dialog leaves free.
    EXPECT_FALSE(IsWindowEnabled(reader.Window()));
    const RECT client = reader.ClientRectOnScreen();
    const RECT dialogRect = dialog.WindowRect();
    const RECT below{client.left, dialogRect.bottom + 10, client.right, client.bottom};
    ASSERT_GT(below.bottom - below.top, 100);
    const Image before = CaptureScreen(below);
    ASSERT_TRUE(reader.Command(IDM_CHAPTER_FIRST + 5));
    const Image after = CaptureScreen(below);
    EXPECT_FALSE(before.Empty());
    EXPECT_FALSE(before == after) << "the page did not repaint under the dialog";
    EXPECT_TRUE(dialog.WaitIdle());

    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(dialog.Press(IDC_PURCHASE_US));
        EXPECT_EQ(reader.WaitForBrowserLaunch(browser::kLaunchTimeoutMs), Launch(Link::UsStore));
    }
    ASSERT_TRUE(dialog.Press(IDC_PURCHASE_FRANCE));
    EXPECT_EQ(reader.WaitForBrowserLaunch(browser::kLaunchTimeoutMs), Launch(Link::FrenchStore));
    ASSERT_TRUE(dialog.Press(IDC_PURCHASE_GERMANY));
    ExpectNoFurtherLaunch();
    EXPECT_TRUE(DialogWindow::Shown(reader.ProcessId(), kPurchaseCaption)) << "a store button ended the dialog";

    ASSERT_TRUE(dialog.PressEscape());
    ASSERT_TRUE(dialog.WaitGone(kDialogTimeoutMs));
    EXPECT_TRUE(reader.WaitIdle());
    EXPECT_TRUE(IsWindowEnabled(reader.Window()));
}

// (What the dialog returns is checked in the unit tests, where its caller is.)
TEST_P(Dialogs, PurchaseDialogEndsOnCancelAndTheCloseBox) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        PurchaseDialogRun run(reader);
        ASSERT_TRUE(run.Shown());
        ASSERT_TRUE(closeBox ? run.dialog.CloseBox() : run.dialog.PressToEnd(IDCANCEL));
        ASSERT_TRUE(run.dialog.WaitGone(kDialogTimeoutMs));
        EXPECT_TRUE(reader.WaitIdle());
        EXPECT_TRUE(IsWindowEnabled(reader.Window()));
        // The window still counts as playing: this right click stops, so
        // that the next one plays (and meets the missing track) again.
        ASSERT_TRUE(reader.RightClick(POINT{5, 5}));
    }
}

E2E_FOR_BOTH_VARIANTS(Dialogs);

}  // namespace
}  // namespace e2e
