#include <gtest/gtest.h>

#include <string>

#include "tests/unit/FailingAllocations.h"
#include "tests/unit/StartedReader.h"

namespace {
// Runs the start-up sequence again with the settings file as given (a null
// text removes the key).
int StartWithSavedOffset(const wchar_t* stored) {
    ReaderWindow& reader = StartedReader();
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", stored, L"quillor.ini");
    reader.Start();
    PumpMessages();
    return reader.ScrollOffset();
}
}  // namespace

TEST(StartUp, OpensAtTheSavedOffsetAndWritesItBack) {
    EXPECT_EQ(StartWithSavedOffset(L"5000"), 5000);
    EXPECT_EQ(SavedScrollOffset(), 5000);
}

TEST(StartUp, WithoutASavedOffsetOpensAtTheTopAndWritesZero) {
    EXPECT_EQ(StartWithSavedOffset(nullptr), 0);
    EXPECT_EQ(SavedScrollOffset(), 0);
}

TEST(StartUp, ASavedOffsetBeyondTheBookOpensAtTheLastRow) {
    const int offset = StartWithSavedOffset(L"999999999");
    EXPECT_EQ(offset, StartedReader().MaxScroll());
    EXPECT_GT(offset, 0);
    EXPECT_EQ(SavedScrollOffset(), offset);
}

// Edited by hand: the start-up scroll adds it to 0 and nothing clamps it below.
TEST(StartUp, ANegativeSavedOffsetIsKept) {
    EXPECT_EQ(StartWithSavedOffset(L"-40"), -40);
    EXPECT_EQ(SavedScrollOffset(), -40);
}

TEST(StartUp, TextThatIsNoNumberCountsAsNoSavedOffset) {
    EXPECT_EQ(StartWithSavedOffset(L"page nine"), 0);
}

TEST(StartUp, TheMaximumOffsetIsTheTopOfTheLastCell) {
    ReaderWindow& reader = StartedReader();
    StartWithSavedOffset(nullptr);
    TextLayer& text = reader.GetTextLayer();
    EXPECT_EQ(reader.MaxScroll(), text.Cell(text.CellCount() - 1).Top());
    EXPECT_EQ(text.CellCount(), BookDocument::Instance().TotalCharacters());
}

// A book that cannot be read into memory leaves the page empty; the position
// saved for it is not lost to the empty page.
TEST(StartUp, ABookThatCannotBeLoadedKeepsTheSavedOffset) {
    ReaderWindow& reader = StartedReader();
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", L"5000", L"quillor.ini");
    {
        FailingAllocations failing(1);  // the book's text buffer
        reader.Start();
    }
    PumpMessages();
    EXPECT_EQ(SavedScrollOffset(), 5000);
    reader.Start();  // the book again, for the tests that follow
    PumpMessages();
    EXPECT_EQ(reader.ScrollOffset(), 5000);
}
