// BoundedArray: every index reaches an element, never memory outside it.

#include <gtest/gtest.h>

#include <vector>

#include "FailingAllocations.h"
#include "TrackedElements.h"
#include "base/BoundedArray.h"
#include "base/Geometry.h"

namespace {

// A never-sized array has no storage and a count of zero, so even index 0 reaches the fallback,
// whose value starts at zero.
TEST(BoundedArray, NeverSizedArrayGivesItsFallback) {
    BoundedArray<unsigned> array;
    EXPECT_EQ(nullptr, array.items.Get());
    EXPECT_EQ(0u, array.count);
    EXPECT_EQ(&array.fallback, &array.At(0));
    EXPECT_EQ(0u, array.At(0));
    unsigned char found = 7;
    // `found` is set to 7 beforehand, so the check below shows that Lookup writes 0 into it rather
    // than leaving it untouched.
    EXPECT_EQ(&array.fallback, &array.Lookup(0, found));
    EXPECT_EQ(0, found);
}

TEST(BoundedArray, OnlyIndexesBelowTheCountReachElements) {
    BoundedArray<unsigned> array;
    ASSERT_TRUE(array.Resize(5));
    for (unsigned i = 0; i < 5; ++i) array.At(i) = 100 + i;

    struct IndexCase {
        unsigned index;
        bool valid;
    };
    // For a count of 5, index 4 is the last element and 5 the first past the end.
    // `static_cast<unsigned>(-1)` is the largest unsigned value, which covers the top of the index
    // range.
    const IndexCase cases[] = {{0, true}, {4, true}, {5, false}, {6, false}, {static_cast<unsigned>(-1), false}};
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.index);
        unsigned char found = 7;
        unsigned& element = array.Lookup(c.index, found);
        EXPECT_EQ(c.valid ? 1 : 0, found);
        // At and Lookup must reach the same place for every index, whether it is valid or not.
        EXPECT_EQ(&element, &array.At(c.index));
        if (c.valid) {
            EXPECT_EQ(&array.items[c.index], &element);
            EXPECT_EQ(100 + c.index, element);
        } else {
            EXPECT_EQ(&array.fallback, &element);
        }
    }
}

TEST(BoundedArray, WritesThroughBadIndexesLandInTheFallbackOnly) {
    BoundedArray<unsigned> array;
    ASSERT_TRUE(array.Resize(3));
    for (unsigned i = 0; i < 3; ++i) array.At(i) = i + 1;

    // Index 3 is one past the end of three elements. Every out-of-range index shares the one
    // fallback, so the 42 written here reads back through 1000 and through the largest unsigned
    // index.
    array.At(3) = 42;
    EXPECT_EQ(42u, array.At(1000));
    EXPECT_EQ(42u, array.At(static_cast<unsigned>(-1)));
    array.At(static_cast<unsigned>(-1)) = 43;
    EXPECT_EQ(43u, array.At(3));
    // The three real elements still hold 1, 2 and 3, so none of the writes through bad indexes
    // reached them.
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(i + 1, array.At(i));
}

TEST(BoundedArray, PlainElementsAndFallbackStartZeroed) {
    BoundedArray<unsigned> array;
    // Dirty a block of the same size first, so fresh storage is likely to
    // reuse it and show any value left behind.
    ASSERT_TRUE(array.Resize(64));
    for (unsigned i = 0; i < 64; ++i) array.At(i) = 0xDEADBEEF;
    ASSERT_TRUE(array.Resize(64));
    // All 64 must read 0 after the second Resize, not the 0xDEADBEEF written before; `<< i` names
    // the failing index.
    for (unsigned i = 0; i < 64; ++i) EXPECT_EQ(0u, array.At(i)) << i;

    // The fallback of a never-sized array is zeroed for a handle type too (null) and for bool
    // (false).
    BoundedArray<HFONT> handles;
    EXPECT_EQ(nullptr, handles.At(0));
    BoundedArray<bool> flags;
    EXPECT_FALSE(flags.At(0));
}

TEST(BoundedArray, ConstructedElementsStartFromTheirDefault) {
    // Elements of class types such as Point and Rect start from their default, which here has all
    // coordinates and sizes at zero.
    BoundedArray<Point> points;
    ASSERT_TRUE(points.Resize(4));
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(0, points.At(i).x);
        EXPECT_EQ(0, points.At(i).y);
    }
    BoundedArray<Rect> rects;
    ASSERT_TRUE(rects.Resize(2));
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(0, rects.At(i).Left());
        EXPECT_EQ(0, rects.At(i).Top());
        EXPECT_EQ(0, rects.At(i).Width());
        EXPECT_EQ(0, rects.At(i).Height());
    }
}

TEST_F(TrackedElements, ResizeReplacesEveryElementByAFreshOne) {
    BoundedArray<Tracked> array;
    // The fallback is built when the array is constructed, so this count already includes it;
    // Resize(3) must add exactly three constructions.
    const int fallbackBuilt = Tracked::built;
    ASSERT_TRUE(array.Resize(3));
    EXPECT_EQ(fallbackBuilt + 3, Tracked::built);
    const int firstId = array.At(0).id;

    // Resize(2) destroys all three old elements in reverse order, as the expectation below shows.
    // The new element 0 carries the id after the old three, so it was freshly built and not
    // reused.
    ASSERT_TRUE(array.Resize(2));
    // The old elements go last first, each once; the new ones are new.
    EXPECT_EQ((std::vector<int>{firstId + 2, firstId + 1, firstId}), Tracked::destroyed);
    EXPECT_EQ(firstId + 3, array.At(0).id);
    EXPECT_EQ(2u, array.count);
}

TEST_F(TrackedElements, ResizeToZeroDestroysTheElementsAndReportsFalse) {
    BoundedArray<Tracked> array;
    ASSERT_TRUE(array.Resize(3));
    // Resize(0) reports false, yet it still destroys the three elements and leaves the array
    // exactly like a never-sized one.
    EXPECT_FALSE(array.Resize(0));
    EXPECT_EQ(3u, Tracked::destroyed.size());
    EXPECT_EQ(0u, array.count);
    EXPECT_EQ(nullptr, array.items.Get());
    EXPECT_EQ(&array.fallback, &array.At(0));
}

TEST_F(TrackedElements, ResizeWithoutMemoryLeavesNoStorage) {
    BoundedArray<Tracked> array;
    ASSERT_TRUE(array.Resize(3));
    {
        // The expectation below shows that this makes the next allocation, the one for Resize(5),
        // fail.
        FailingAllocations failing(1);
        EXPECT_FALSE(array.Resize(5));
    }
    // The old elements are gone all the same, and nothing new was built.
    EXPECT_EQ(3u, Tracked::destroyed.size());
    // The count of 4 is the fallback plus the three elements of the first Resize; the failed
    // Resize(5) built none.
    EXPECT_EQ(4, Tracked::built);
    EXPECT_EQ(0u, array.count);
    EXPECT_EQ(nullptr, array.items.Get());
    EXPECT_EQ(&array.fallback, &array.At(0));

    EXPECT_TRUE(array.Resize(2));  // the fault is spent
}

TEST_F(TrackedElements, DestructorDestroysElementsLastFirstThenTheFallback) {
    {
        BoundedArray<Tracked> array;  // fallback is element 0
        ASSERT_TRUE(array.Resize(2));
    }
    // The fallback is built first and gets id 0, and the elements get 1 and 2. Destruction runs 2,
    // 1, then the fallback.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), Tracked::destroyed);
}

TEST(AllocationFaults, FailOnlyTheAllocationsAskedFor) {
    BoundedArray<unsigned> first, second, third, fourth;
    // Going by the expectations below, one allocation succeeds, the next two fail, and later ones
    // succeed again.
    FailingAllocations failing(2, 1);
    EXPECT_FALSE(first.Resize(0));  // no allocation, so no fault spent
    EXPECT_TRUE(first.Resize(1));
    EXPECT_FALSE(second.Resize(1));
    EXPECT_FALSE(third.Resize(1));
    EXPECT_TRUE(fourth.Resize(1));
}

}  // namespace

// Swap hands storage over whole: elements and counts change places, and each
// array keeps its own fallback.
TEST(BoundedArraySwap, ExchangesStorageAndKeepsEachFallback) {
    BoundedArray<int> three, none;
    ASSERT_TRUE(three.Resize(3));
    for (unsigned i = 0; i < 3; ++i) three.At(i) = static_cast<int>(10 + i);
    three.fallback = -1;
    none.fallback = -2;

    three.Swap(none);
    EXPECT_EQ(three.count, 0u);
    // After the swap, `three` has no elements, so index 0 reaches its own fallback, -1, not the
    // one that came from `none`.
    EXPECT_EQ(three.At(0), -1);
    ASSERT_EQ(none.count, 3u);
    EXPECT_EQ(none.At(2), 12);
    // `none` now has three elements, so index 3 is out of range and gives `none`'s own fallback,
    // -2.
    EXPECT_EQ(none.At(3), -2);
}
