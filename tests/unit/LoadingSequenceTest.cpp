// BookLoader::LoadAll on the process's one document: book text, then
// translations, segment table and totals, and only when the text loaded.

#include <gtest/gtest.h>

#include <string>

#include "FailingAllocations.h"
#include "ScratchFolder.h"
#include "document/BookLoader.h"

namespace {

TEST(LoadingSequence, LoadsTextTranslationsSegmentsAndTotals) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(L"Hello world\r\n\r\na  b\r\n")));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"0 0 4\r\nhi\r\n")));
    BookDocument& document = BookDocument::Instance();
    // The document is the process's single instance, so clearing the segments first shows that
    // LoadAll itself fills them and an earlier test did not.
    document.Segments().Clear();

    EXPECT_TRUE(BookLoader::Instance().LoadAll());

    ASSERT_EQ(4u, document.Lines().count);
    EXPECT_EQ(1u, document.Lines().TranslationCount());
    EXPECT_EQ(1u, document.Lines().At(0).Translation(0).count);
    EXPECT_EQ(7714u, document.Segments().count);
    // Each CR counts, no LF does.
    EXPECT_EQ(12u + 1u + 5u, document.TotalCharacters());
    EXPECT_EQ(0u, document.ListTotal());
}

// Without book.txt the document holds one line, the not-found message, and its length becomes the
// total. Translations and segments still load, and LoadAll still returns true.
TEST(LoadingSequence, MissingBookStillLoadsTheRest) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"0 0 4\r\nhi\r\n")));
    BookDocument& document = BookDocument::Instance();
    document.Segments().Clear();

    EXPECT_TRUE(BookLoader::Instance().LoadAll());

    ASSERT_EQ(1u, document.Lines().count);
    EXPECT_EQ(1u, document.Lines().At(0).Translation(0).count);
    EXPECT_EQ(7714u, document.Segments().count);
    EXPECT_EQ(std::wstring(L"Error - the file book.txt is not found. Please check that all necessary files are in "
                           L"the same directory with the file Quilloras.exe.  ")
                  .size(),
              document.TotalCharacters());
}

// A first load with two translation files sets the count to 2. A second load with one file
// removed, made while the line array cannot be allocated, returns false and stops after the text.
TEST(LoadingSequence, NothingElseLoadsWhenTheLinesCannotBeStored) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(ScratchFolder::Write(L"book.txt", Utf16Bytes(L"one\r\ntwo\r\n")));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t1.txt", Utf16Bytes(L"")));
    ASSERT_TRUE(ScratchFolder::Write(L"book_t2.txt", Utf16Bytes(L"")));
    BookDocument& document = BookDocument::Instance();
    ASSERT_TRUE(BookLoader::Instance().LoadAll());
    ASSERT_EQ(2u, document.Lines().TranslationCount());
    // Kept so the end can show that the failed load skipped the recount.
    const unsigned totalBefore = document.TotalCharacters();

    // Now there is one translation file, and the line array cannot be had.
    ASSERT_TRUE(ScratchFolder::Remove(L"book_t2.txt"));
    document.Segments().Clear();
    {
        FailingAllocations failing(1, 1);
        EXPECT_FALSE(BookLoader::Instance().LoadAll());
    }

    EXPECT_EQ(0u, document.Lines().count);
    // The count stays 2 although only one file remains, so the translations were not reloaded; the
    // segments stay cleared.
    EXPECT_EQ(2u, document.Lines().TranslationCount());
    EXPECT_EQ(0u, document.Segments().count);
    EXPECT_EQ(totalBefore, document.TotalCharacters());
}

}  // namespace
