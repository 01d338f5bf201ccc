/*
 * Gathers this edition's icon, menus, cover pictures, links, purchase dialog and segment filler
 * into the one profile that the engine reads, plus the table of cells where the ten chapters
 * begin. The chapter menu and that table are kept in step: each item's command lies at its own
 * index past IDM_CHAPTER_FIRST.
 */
#include "edition/ThisEdition.h"

#include "SegmentBlockFillers.h"
#include "edition/EditionLinks.h"
#include "edition/PurchaseDialog.h"
#include "resources/resource.h"

// The cell indexes ascend; EditionWindow::GoToChapter scrolls to entry i for command
// IDM_CHAPTER_FIRST + i.
const unsigned ChapterStartCells[kChapterCount] = {0,      29222,  69129,  94573,  113738,
                                                   175654, 198987, 208107, 234348, 270865};

namespace {
// The exercises have no content: their commands do nothing.
const EditionMenuItem kExercises[] = {
    {TEXT("Articles"), IDM_EXERCISE_ARTICLES},
    {TEXT("This, that, these, those"), IDM_EXERCISE_THIS_THAT},
};

const EditionMenuItem kChapters[] = {
    {TEXT("Chapter 1"), IDM_CHAPTER_FIRST + 0}, {TEXT("Chapter 2"), IDM_CHAPTER_FIRST + 1},
    {TEXT("Chapter 3"), IDM_CHAPTER_FIRST + 2}, {TEXT("Chapter 4"), IDM_CHAPTER_FIRST + 3},
    {TEXT("Chapter 5"), IDM_CHAPTER_FIRST + 4}, {TEXT("Chapter 6"), IDM_CHAPTER_FIRST + 5},
    {TEXT("Chapter 7"), IDM_CHAPTER_FIRST + 6}, {TEXT("Chapter 8"), IDM_CHAPTER_FIRST + 7},
    {TEXT("Chapter 9"), IDM_CHAPTER_FIRST + 8}, {TEXT("Chapter 10"), IDM_CHAPTER_FIRST + 9},
};
// A chapter added to one list but not the other stops the build here.
static_assert(sizeof(kChapters) / sizeof(kChapters[0]) == kChapterCount, "one item for each chapter start");

// One item whatever the number of translation files.
const EditionMenuItem kTranslations[] = {
    {TEXT("Russian"), IDM_TRANSLATION_FIRST},
};

const EditionPicture kCoverPictures[] = {
    {916, TEXT("mrgn_1.bmp"), 300, 30, 650},
    {1589, TEXT("mrgn_3.bmp"), 300, 30, 820},
};
}  // namespace

// The members are filled by position, so this order must match EditionProfile's declaration.
const EditionProfile ThisEdition = {
    IDI_SMALL_ICON,
    TEXT("Exercises"),
    ListOf(kExercises),
    ListOf(kChapters),
    ListOf(kTranslations),
    nullptr,  // no phonetics dictionary
    ListOf(kCoverPictures),
    DictionaryLink,
    WebSiteLink,
    GlossaryLink,
    IDD_PURCHASE,
    PurchaseDialogProc,
    FillEditionSegments,
};
