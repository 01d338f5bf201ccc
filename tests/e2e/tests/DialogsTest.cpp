// The About, Help and purchase dialogs and the browser links, in both
// variants, driven as a user drives them: menu commands, clicks on the
// dialogs' buttons, Escape and the close box; what the fake browser was
// started with; what the screen shows.
#include "resources/resource.h"
#include "tests/unit/DialogTemplate.h"
#include "window/LinkSettings.h"
#include "../harness/DialogWindow.h"
#include "../harness/FakeBrowser.h"
#include "../harness/Ocr.h"
#include "../harness/Report.h"
#include "../harness/ScreenCapture.h"
#include "../support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace e2e {
namespace {

constexpr DWORD kDialogTimeoutMs = 10000;
const wchar_t kPurchaseCaption[] = L"The Lantern Quay CD";

// What the fake browser records for a start with `link`.
std::wstring Launch(const wchar_t* link) { return L"\"" + browser::FakeBrowserPath() + L"\"" + link; }

// Lower-case letters and digits only: OCR is loose about spaces and marks.
std::string Letters(const std::string& text) {
    std::string out;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

class Dialogs : public ReaderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(folder.AddSampleText());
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

    // The words that a picture of the dialog shows, as letters only.
    std::string ReadDialog(DialogWindow& dialog) {
        const Image picture = dialog.Screenshot();
        EXPECT_FALSE(picture.Empty());
        const auto text = ReadText(picture, folder);
        EXPECT_TRUE(text.has_value());
        return text ? Letters(*text) : std::string();
    }

    // Nothing more is started within a second.
    void ExpectNoFurtherLaunch() {
        const auto launch = reader.WaitForBrowserLaunch(1000);
        EXPECT_FALSE(launch.has_value()) << Narrow(*launch);
    }
};

// With no browser registered every link starts nothing and the reader goes
// on; nothing is remembered of that, so once a browser is registered every
// link starts it with its own address, and "More..." does each time.
TEST_P(Dialogs, LinksStartTheRegisteredBrowserWithTheirAddresses) {
    {
        browser::Registration none(std::nullopt);
        ASSERT_TRUE(none.Ok());
        for (int command : {IDM_BABYLON, IDM_ABOUT_AUDIO_BOOK, IDM_GLOSSARY_FIRST + 49})
            ASSERT_TRUE(reader.Command(static_cast<WORD>(command))) << command;
        ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
        DialogWindow about;
        ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
        ASSERT_TRUE(about.Press(IDC_ABOUT_MORE));
        ASSERT_TRUE(about.Press(IDOK));
        ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));
        ExpectNoFurtherLaunch();
        EXPECT_TRUE(reader.Running());
        EXPECT_TRUE(reader.WaitIdle());
    }

    browser::Registration fake;
    ASSERT_TRUE(fake.Ok());
    const struct {
        int command;
        const wchar_t* link;
    } menuLinks[] = {
        {IDM_BABYLON, DictionaryLink},
        {IDM_ABOUT_AUDIO_BOOK, UsStoreLink},
        {IDM_GLOSSARY_FIRST, GlossaryLink},
        {IDM_GLOSSARY_FIRST + 49, GlossaryLink},
        {IDM_GLOSSARY_END - 1, GlossaryLink},
    };
    for (const auto& link : menuLinks) {
        SCOPED_TRACE(link.command);
        ASSERT_TRUE(reader.Command(static_cast<WORD>(link.command)));
        EXPECT_EQ(reader.WaitForBrowserLaunch(5000), Launch(link.link));
    }

    ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
    DialogWindow about;
    ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(about.Press(IDC_ABOUT_MORE));
        EXPECT_EQ(reader.WaitForBrowserLaunch(5000), Launch(WebSiteLink));
        EXPECT_TRUE(DialogWindow::Shown(reader.ProcessId(), L"About")) << "\"More...\" ended the dialog";
    }
    ASSERT_TRUE(about.Press(IDOK));
    ASSERT_TRUE(about.WaitGone(kDialogTimeoutMs));
    ExpectNoFurtherLaunch();
}

TEST_P(Dialogs, AboutAndHelpShowTheirTemplatesAndEndAsAUserEndsThem) {
    ASSERT_TRUE(reader.PostCommand(IDM_ABOUT));
    DialogWindow about;
    ASSERT_TRUE(about.Find(reader.ProcessId(), L"About", kDialogTimeoutMs));
    EXPECT_FALSE(IsWindowEnabled(reader.Window())) << "the page takes input under the dialog";
    ExpectLaidOutAsTemplate(about, IDD_ABOUT);
    const std::string aboutText = ReadDialog(about);
    for (const char* word : {"about", "ok", "more"}) EXPECT_NE(aboutText.find(word), std::string::npos) << word << " in " << aboutText;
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
    const std::string helpText = ReadDialog(help);
    for (const char* words : {"help", "ok", "clickintothetextwiththeleftmousebuttontoviewatranslation",
                              "clickagaintohideit", "clickwiththerightmousebuttontolistentothenarration",
                              "clickagaintostopit"})
        EXPECT_NE(helpText.find(words), std::string::npos) << words << " in " << helpText;
    ASSERT_TRUE(help.Press(IDC_HELP_OK));
    ASSERT_TRUE(help.WaitGone(kDialogTimeoutMs));
    EXPECT_TRUE(reader.WaitIdle());
}

// Shown from a thread of the reader other than the window's, as the sound
// player's worker shows it when a track file is missing.
class PurchaseDialogRun {
public:
    explicit PurchaseDialogRun(ReaderSession& reader) {
        const auto id = reader.StartPurchaseDialogThread();
        if (id) thread_ = OpenThread(SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, *id);
        if (!thread_) FailWithLastError("OpenThread of the purchase dialog's thread");
        if (thread_ && !dialog.Find(reader.ProcessId(), kPurchaseCaption, kDialogTimeoutMs)) return;
        threadId_ = id.value_or(0);
    }
    ~PurchaseDialogRun() {
        if (thread_) CloseHandle(thread_);
    }
    bool Shown() const { return threadId_ != 0; }
    DWORD ThreadId() const { return threadId_; }
    // What ShowPurchaseDialog returned, once its thread has ended.
    std::optional<DWORD> Result() {
        if (!thread_ || WaitForSingleObject(thread_, kDialogTimeoutMs) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        if (!GetExitCodeThread(thread_, &code)) return std::nullopt;
        return code;
    }

    DialogWindow dialog;

private:
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

TEST_P(Dialogs, PurchaseDialogFromAWorkerThreadOpensTheStorePages) {
    browser::Registration fake;
    ASSERT_TRUE(fake.Ok());
    PurchaseDialogRun run(reader);
    ASSERT_TRUE(run.Shown());
    DialogWindow& dialog = run.dialog;
    EXPECT_EQ(dialog.ThreadId(), run.ThreadId());
    EXPECT_NE(dialog.ThreadId(), GetWindowThreadProcessId(reader.Window(), nullptr));
    EXPECT_EQ(GetWindow(dialog.Window(), GW_OWNER), reader.Window());
    ExpectLaidOutAsTemplate(dialog, IDD_PURCHASE);
    const auto cancel = dialog.Control(IDCANCEL);
    ASSERT_TRUE(cancel.has_value());
    EXPECT_EQ(dialog.Focus(), cancel->window) << "the focus is not on \"Cancel\"";
    const std::string shown = ReadDialog(dialog);
    for (const char* words : {"thelanternquaycd", "cancel", "inus", "infrance", "ingermany",
                              "anappropriateaudiofilewasnotfound", "youcanpurchasethisbookfromamazon"})
        EXPECT_NE(shown.find(words), std::string::npos) << words << " in " << shown;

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
        EXPECT_EQ(reader.WaitForBrowserLaunch(5000), Launch(UsStoreLink));
    }
    ASSERT_TRUE(dialog.Press(IDC_PURCHASE_FRANCE));
    EXPECT_EQ(reader.WaitForBrowserLaunch(5000), Launch(FrenchStoreLink));
    ASSERT_TRUE(dialog.Press(IDC_PURCHASE_GERMANY));
    ExpectNoFurtherLaunch();
    EXPECT_TRUE(DialogWindow::Shown(reader.ProcessId(), kPurchaseCaption)) << "a store button ended the dialog";

    ASSERT_TRUE(dialog.PressEscape());
    ASSERT_TRUE(dialog.WaitGone(kDialogTimeoutMs));
    EXPECT_EQ(run.Result(), std::optional<DWORD>(1));
    EXPECT_TRUE(IsWindowEnabled(reader.Window()));
}

TEST_P(Dialogs, PurchaseDialogEndsWithOneOnCancelAndTheCloseBox) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        PurchaseDialogRun run(reader);
        ASSERT_TRUE(run.Shown());
        ASSERT_TRUE(closeBox ? run.dialog.CloseBox() : run.dialog.Press(IDCANCEL));
        ASSERT_TRUE(run.dialog.WaitGone(kDialogTimeoutMs));
        EXPECT_EQ(run.Result(), std::optional<DWORD>(1));
    }
    EXPECT_TRUE(reader.WaitIdle());
    EXPECT_TRUE(IsWindowEnabled(reader.Window()));
}

E2E_FOR_BOTH_VARIANTS(Dialogs);

}  // namespace
}  // namespace e2e
