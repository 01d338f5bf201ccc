// Segments and the segment table.

#include <gtest/gtest.h>

#include <string>

#include "FailingAllocations.h"
#include "document/SegmentTable.h"

namespace {

// Builds the expected text from the name's raw buffer, taking `count` characters. A name with no
// buffer gives an empty string instead of being read from a null pointer.
std::wstring NameOf(const Segment& segment) {
    const WideString& name = segment.TrackName();
    return name.items ? std::wstring(name.items.Get(), name.count) : std::wstring();
}

TEST(Segment, NewSegmentIsInvalidWithoutName) {
    Segment segment;
    EXPECT_EQ(0, segment.IsValid());
    EXPECT_EQ(0u, segment.TrackName().count);
}

// SetTextRange(first, last, line) stores the text range and its line and marks the segment valid.
// The name and both times set beforehand come through unchanged.
TEST(Segment, SetTextRangeSetsRangeLineAndValidOnly) {
    Segment segment;
    WideString::Assign(segment.TrackName(), L"mrg9_01.WAV");
    segment.StartTime().SetTime(0, 1, 2, 3);
    segment.EndTime().SetTime(0, 4, 5, 6);
    segment.SetTextRange(0, 18, 7);
    EXPECT_EQ(0, segment.First());
    EXPECT_EQ(18, segment.Last());
    EXPECT_EQ(7, segment.Line());
    EXPECT_EQ(1, segment.IsValid());
    // The expected string is 12 characters long although the literal has 11, so `count` includes
    // the terminating null.
    EXPECT_EQ(std::wstring(L"mrg9_01.WAV", 12), NameOf(segment));
    EXPECT_EQ(2, segment.StartTime().Seconds());
    EXPECT_EQ(6, segment.EndTime().Milliseconds());
}

TEST(Segment, MakeGapCopiesNameAndTimesAndKeepsTheLine) {
    WideString name;
    WideString::Assign(name, L"mrg9_02.WAV");
    TrackTime start, end;
    start.SetTime(0, 1, 2, 3);
    end.SetTime(0, 4, 5, 6);

    Segment gap;
    gap.SetTextRange(3, 9, 12);
    gap.MakeGap(name, start, end, 0, 0, 0);

    EXPECT_EQ(std::wstring(L"mrg9_02.WAV", 12), NameOf(gap));
    // The gap owns its own copy of the name: a different buffer holding the same characters.
    EXPECT_NE(name.items.Get(), gap.TrackName().items.Get());
    EXPECT_EQ(1, gap.StartTime().Minutes());
    EXPECT_EQ(3, gap.StartTime().Milliseconds());
    EXPECT_EQ(4, gap.EndTime().Minutes());
    EXPECT_EQ(6, gap.EndTime().Milliseconds());
    EXPECT_EQ(0, gap.IsValid());
    EXPECT_EQ(0, gap.First());
    EXPECT_EQ(0, gap.Last());
    EXPECT_EQ(12, gap.Line());
}

TEST(Segment, MakeGapFromAnEmptyNameOrWithoutMemoryLeavesNoName) {
    TrackTime time;
    time.SetTime(0, 0, 0, 0);
    WideString empty;
    WideString name;
    WideString::Assign(name, L"mrg9_03.WAV");

    // Assigning "old" first shows that an empty source clears an existing name rather than leaving
    // it in place.
    Segment fromEmpty;
    WideString::Assign(fromEmpty.TrackName(), L"old");
    fromEmpty.MakeGap(empty, time, time, 0, 0, 0);
    EXPECT_EQ(0u, fromEmpty.TrackName().count);

    Segment withoutMemory;
    {
        // While `failing` is in scope, the allocation that MakeGap's copy needs fails. The gap
        // then ends with no name at all, not a partial one.
        FailingAllocations failing(1);
        withoutMemory.MakeGap(name, time, time, 0, 0, 0);
    }
    EXPECT_EQ(0u, withoutMemory.TrackName().count);
}

TEST(SegmentTable, IndexBeyondTheLastEntryGivesTheInvalidFallback) {
    static SegmentTable table;  // static, as the document's table is: its fallback starts zeroed
    // A size of 7714 makes 7713 the last valid index, so 7714 is the first one past the end.
    ASSERT_TRUE(table.Resize(7714));
    table.At(7713).SetTextRange(1, 2, 3);
    unsigned char found = 0;

    EXPECT_EQ(3, table.Lookup(7713, found).Line());
    EXPECT_EQ(1, found);

    const Segment& beyond = table.Lookup(7714, found);
    EXPECT_EQ(0, found);
    EXPECT_EQ(&table.fallback, &beyond);
    EXPECT_EQ(0, beyond.IsValid());
    EXPECT_EQ(0u, beyond.TrackName().count);
    EXPECT_EQ(0, beyond.Line());
    EXPECT_EQ(0, beyond.First());
    EXPECT_EQ(0, beyond.Last());
    // ORing the four fields gives 0 only when every one of them is 0.
    EXPECT_EQ(0, beyond.StartTime().Hours() | beyond.StartTime().Minutes() | beyond.StartTime().Seconds() |
                     beyond.StartTime().Milliseconds());
    EXPECT_EQ(0, beyond.EndTime().Hours() | beyond.EndTime().Minutes() | beyond.EndTime().Seconds() |
                     beyond.EndTime().Milliseconds());
}

TEST(SegmentTable, FillersWritingBeyondAnUnsizedTableLandInTheFallback) {
    SegmentTable table;
    WideString::Assign(table.At(5).TrackName(), L"mrg9_32.WAV");
    table.At(6).SetTextRange(4, 8, 1596);
    EXPECT_EQ(0u, table.count);
    EXPECT_EQ(1596, table.At(0).Line());
    EXPECT_EQ(std::wstring(L"mrg9_32.WAV", 12), NameOf(table.At(0)));
}

}  // namespace
