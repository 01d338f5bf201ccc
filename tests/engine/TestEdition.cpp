/*
 * Builds the test edition: its book text, its menus, its picture and segment filling, all gathered
 * into the TestEdition profile that TestEditionWindow hands to ReaderWindow. The window maps
 * chapter commands onto the header's start cells and opens the store link. The purchase dialog
 * procedure records its caption and init parameter in a function-local static and ends at once, so
 * a test reads LastPurchaseDialog after ShowPurchaseDialog returns.
 */
#include "tests/engine/TestEdition.h"

#include <new>

#include "window/BrowserLauncher.h"

std::wstring TestBookText() {
    std::wstring text;
    for (unsigned i = 0; i < kTestLineCount; ++i) {
        std::wstring line = kTestLineText;
        line[5] = static_cast<wchar_t>(L'0' + i);
        text += line + L"\r\n";
    }
    return text;
}

namespace {
const EditionMenuItem kDrills[] = {
    {TEXT("Drill A"), 11000},
    {TEXT("Drill B"), 11001},
    {TEXT("Drill C"), 11002},
};
const EditionMenuItem kParts[] = {
    {TEXT("Part One"), 7000},
    {TEXT("Part Two"), 7001},
    {TEXT("Part Three"), 7002},
};
const EditionMenuItem kLanguages[] = {
    {TEXT("Testish"), 8000},
};
const EditionMenuItem kSounds = {TEXT("Sounds"), 4150};
const EditionPicture kPictures[] = {
    {kTestPictureLine, TEXT("test_cover.bmp"), kTestPictureLeft, kTestPictureGap, kTestPictureRoom},
};

void FillTestSegments(SegmentTable& table) {
    const unsigned count = sizeof(kTestSegmentLines) / sizeof(kTestSegmentLines[0]);
    // If Resize fails, the table is left untouched and no segment is filled.
    if (!table.Resize(count)) return;
    for (unsigned i = 0; i < count; ++i) {
        table.At(i).SetTextRange(0, 3, kTestSegmentLines[i]);
        // Every segment names the same track file.
        WideString::Assign(table.At(i).TrackName(), L"test_01.WAV");
    }
}

INT_PTR CALLBACK TestPurchaseDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    wchar_t caption[64] = {};
    GetWindowTextW(dialog, caption, 64);
    LastPurchaseDialog().caption = caption;
    // lParam is the dialog's init parameter, which the tests compare with the reader's address.
    LastPurchaseDialog().window = lParam;
    (void)EndDialog(dialog, kTestPurchaseResult);
    return TRUE;
}
}  // namespace

const EditionProfile TestEdition = {
    kTestIcon,
    TEXT("Drills"),
    ListOf(kDrills),
    ListOf(kParts),
    ListOf(kLanguages),
    &kSounds,
    ListOf(kPictures),
    kTestDictionaryLink,
    kTestWebSiteLink,
    kTestGlossaryLink,
    kTestPurchaseDialog,
    TestPurchaseDialogProc,
    FillTestSegments,
};

void TestEditionWindow::GoToChapter(WPARAM command) {
    // The ids 7000 to 7002 of kParts give chapters 0 to 2. An id below 7000 wraps to a large
    // unsigned value and fails the check, so it causes no scroll.
    const unsigned chapter = LOWORD(command) - 7000u;
    if (chapter < kTestChapterCount) ScrollToCell(kTestChapterStartCells[chapter]);
}

void TestEditionWindow::OpenAudioBookLink() { OpenLink(GetBrowserCommand(), kTestStoreLink); }

bool AllocateTestEditionWindow(ReaderWindow*& window) {
    // The nothrow form yields null on failure instead of throwing, and that is reported as false.
    window = new (std::nothrow) TestEditionWindow();
    return window != nullptr;
}

PurchaseDialogSeen& LastPurchaseDialog() {
    static PurchaseDialogSeen seen;
    return seen;
}
