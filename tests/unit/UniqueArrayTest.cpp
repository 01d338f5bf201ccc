// UniqueArray: the one owner of the program's heap arrays. Each array is
// freed once, when its owner goes or takes another, and an allocation that
// cannot be had leaves the owner empty.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FailingAllocations.h"
#include "TrackedElements.h"
#include "base/UniqueArray.h"

namespace {

class UniqueArrayElements : public TrackedElements {};

TEST(UniqueArray, StartsEmpty) {
    const UniqueArray<int> array;
    EXPECT_FALSE(array);
    EXPECT_EQ(array.Get(), nullptr);
}

TEST(UniqueArray, AllocateZeroesPlainElements) {
    UniqueArray<unsigned> array;
    // Dirty a block of the same size first, so fresh storage is likely to
    // reuse it and show any value left behind.
    ASSERT_TRUE(array.Allocate(64));
    for (unsigned i = 0; i < 64; ++i) array[i] = 0xDEADBEEF;
    ASSERT_TRUE(array.Allocate(64));
    for (unsigned i = 0; i < 64; ++i) EXPECT_EQ(array[i], 0u) << i;
}

TEST_F(UniqueArrayElements, EveryAllocationBuildsItsElementsAndFreesTheOldOnesFirst) {
    for (const bool forOverwrite : {false, true}) {
        SCOPED_TRACE(forOverwrite ? "for overwrite" : "value-initialised");
        SetUp();
        UniqueArray<Tracked> array;
        ASSERT_TRUE(forOverwrite ? array.AllocateForOverwrite(3) : array.Allocate(3));
        EXPECT_EQ(Tracked::built, 3);
        EXPECT_EQ(array[2].id, 2);
        ASSERT_TRUE(forOverwrite ? array.AllocateForOverwrite(2) : array.Allocate(2));
        // The old elements go, last first, each once, before the new are built.
        EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2, 1, 0}));
        EXPECT_EQ(array[0].id, 3);
    }
}

TEST_F(UniqueArrayElements, NothingToAllocateOrNoMemoryLeavesTheOwnerEmpty) {
    struct EmptyCase {
        const char* what;
        unsigned count;
        bool failing;
    };
    const EmptyCase cases[] = {{"no elements", 0, false}, {"memory short", 4, true}};
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        UniqueArray<Tracked> array;
        ASSERT_TRUE(array.Allocate(2));
        {
            FailingAllocations failing(c.failing ? 2 : 0);
            EXPECT_FALSE(array.Allocate(c.count));
            EXPECT_FALSE(array.AllocateForOverwrite(c.count));
        }
        EXPECT_FALSE(array);
        EXPECT_EQ(Tracked::destroyed.size(), 2u) << "what was held is freed all the same";
        EXPECT_EQ(Tracked::built, 2) << "nothing new was built";
    }
}

TEST_F(UniqueArrayElements, ResetMoveAndSwapFreeEachArrayOnce) {
    {
        UniqueArray<Tracked> first;
        UniqueArray<Tracked> second;
        ASSERT_TRUE(first.Allocate(2));   // ids 0, 1
        ASSERT_TRUE(second.Allocate(1));  // id 2
        Tracked* const firstElements = first.Get();

        first.Swap(second);
        EXPECT_EQ(second.Get(), firstElements);
        EXPECT_EQ(first[0].id, 2);
        EXPECT_TRUE(Tracked::destroyed.empty());

        UniqueArray<Tracked> moved(std::move(second));
        EXPECT_FALSE(second);
        EXPECT_EQ(moved.Get(), firstElements);
        EXPECT_TRUE(Tracked::destroyed.empty());

        first.Reset();
        EXPECT_FALSE(first);
        EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2}));
    }
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2, 1, 0}));
}

}  // namespace
