#pragma once

// A small edition of the tests' own, with which the engine is built and
// run without the program's edition: its own key, chapters, picture, links,
// menus, purchase dialog and segment data, none of them the program's.

#include <string>

#include "window/ReaderWindow.h"

// Its resources (TestEdition.rc).
const WORD kTestIcon = 7;
const WORD kTestPurchaseDialog = 300;

const TCHAR kTestKey[] = TEXT("TestEditionPlace");
const TCHAR kTestStoreLink[] = TEXT(" http://store.test/audio-book");
const TCHAR kTestDictionaryLink[] = TEXT(" http://dictionary.test/babylon");
const TCHAR kTestWebSiteLink[] = TEXT(" http://site.test/");
const TCHAR kTestGlossaryLink[] = TEXT(" http://glossary.test/terms");

// The book: ten lines of one length, so that each line's first cell is
// known before the layout.
const wchar_t kTestLineText[] = L"Line 0 of the test edition holds a few plain words.";
const unsigned kTestLineCount = 10;
// Each line's cells: its units and its CR.
constexpr unsigned kTestLineCells = sizeof(kTestLineText) / sizeof(wchar_t);
std::wstring TestBookText();

// The chapters begin at lines 0, 4 and 7.
const unsigned kTestChapterCount = 3;
constexpr unsigned kTestChapterLines[kTestChapterCount] = {0, 4, 7};
constexpr unsigned kTestChapterStartCells[kTestChapterCount] = {kTestChapterLines[0] * kTestLineCells,
                                                                kTestChapterLines[1] * kTestLineCells,
                                                                kTestChapterLines[2] * kTestLineCells};

// The one picture stands after line 2.
const unsigned kTestPictureLine = 2;
const wchar_t kTestPictureFile[] = L"test_cover.bmp";
const int kTestPictureLeft = 40;
const int kTestPictureGap = 12;
const int kTestPictureRoom = 90;

// The spoken segments: lines 1, 2 and 5.
const unsigned kTestSegmentLines[] = {1, 2, 5};

extern const EditionProfile TestEdition;

class TestEditionWindow : public ReaderWindow {
public:
    TestEditionWindow() : ReaderWindow(TestEdition) {}
    const TCHAR* ScrollKeyName() override { return kTestKey; }
    void GoToChapter(WPARAM command) override;
    void OpenAudioBookLink() override;
};

[[nodiscard]] bool AllocateTestEditionWindow(ReaderWindow*& window);

// What the test edition's purchase dialog saw when it was created: its
// caption and the window it was given.
struct PurchaseDialogSeen {
    std::wstring caption;
    LPARAM window = 0;
};
PurchaseDialogSeen& LastPurchaseDialog();
// The result with which the test edition's purchase dialog ends at once.
const int kTestPurchaseResult = 42;
