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

// Whatever the file holds (a hand edit, a value written by another program),
// the page opens within its range: a negative value at the top, never on a
// blank page above it, and the offset it opened at is written back.
TEST(StartUp, ASavedOffsetOutsideThePageOpensAtItsNearestEnd) {
    struct SavedCase {
        const wchar_t* stored;
        bool atTheTop;  // otherwise at the last row
    };
    const SavedCase cases[] = {
        {L"-40", true},
        {L"-1", true},
        {L"-2147483648", true},
        {L"2147483647", false},
    };
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "saved " << c.stored);
        const int offset = StartWithSavedOffset(c.stored);
        EXPECT_EQ(offset, c.atTheTop ? 0 : StartedReader().MaxScroll());
        EXPECT_EQ(SavedScrollOffset(), offset);
        // The first row shown is the row at that offset.
        TextLayer& text = StartedReader().GetTextLayer();
        EXPECT_EQ(text.Cell(text.FirstVisible()).Top(), c.atTheTop ? text.Cell(0).Top() : offset);
    }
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
