// Times of a track to bytes of its sound: where a range begins and ends, how
// it is cut into chunks, and how long a track counts as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/TrackBytes.h"
#include "tests/unit/ParamNames.h"

namespace {

struct RangeCase {
    const char* what;
    unsigned startMs, endMs, rate, blockAlign, dataSize;
    unsigned start, end;
};

const RangeCase kRanges[] = {
    // At 100 bytes a second: 15.5 truncates to 15 and goes down to 14; 17.5
    // to 17 and up to 18; whole even bytes stay.
    {"odd start and end move outwards", 155, 175, 100, 2, 1000, 14, 18},
    {"even bytes stay", 160, 180, 100, 2, 1000, 16, 18},
    {"16-bit mono of the tracks", 17540, 19080, 44100, 2, 50000000, 773514, 841428},
    {"an end before the start plays the 2 ms before the end", 5000, 1000, 44100, 2, 50000000, 44010, 44100},
    {"an end below 2 ms starts at 0", 900, 1, 44100, 2, 50000000, 0, 44},
    {"an end past the data stops at the data's end", 1000, 9000, 1000, 2, 5000, 1000, 5000},
    {"a start at the data's end is empty", 5000, 6000, 1000, 2, 5000, 5000, 5000},
    {"a start past the data's end is empty, not reversed", 9000, 9500, 1000, 2, 5000, 5000, 5000},
    {"equal times are empty", 1000, 1000, 1000, 2, 5000, 1000, 1000},
    {"stereo starts on a whole frame, not 2 bytes into one", 290, 1160, 176400, 4, 90000000, 51156, 204624},
    {"stereo frame at an offset of 2 modulo 4 moves down", 10, 20, 17820, 4, 90000000, 176, 356},
    {"24-bit stereo keeps 6-byte frames", 10, 20, 26460, 6, 90000000, 264, 534},
    {"8-bit mono stays even as before", 155, 175, 100, 1, 1000, 14, 18},
    {"8-bit mono may end on the odd last byte", 0, 10000, 1000, 1, 2001, 0, 2001},
    {"stereo data with a torn last frame ends on the last whole one", 0, 10000, 1000, 4, 4002, 0, 4000},
    {"times whose product passes 32 bits", 4000000000u, 4000000001u, 4000000000u, 2, 4000000000u, 4000000000u,
     4000000000u},
    {"an hour of 44.1 kHz stereo", 3600000, 3600100, 176400, 4, 700000000, 635040000, 635057640},
};

class RangeBytesTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeBytesTable, FallOnTheRightBytes) {
    const RangeCase& c = GetParam();
    const ByteRange range = RangeBytes(c.startMs, c.endMs, c.rate, c.blockAlign, c.dataSize);
    EXPECT_EQ(range.start, c.start) << c.what;
    EXPECT_EQ(range.end, c.end) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RangeBytesTable, ::testing::ValuesIn(kRanges),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return TestNameFrom(info.param.what); });

// Chunks of a whole range, as the player cuts them.
std::vector<unsigned> Chunks(unsigned bytes, unsigned blockAlign) {
    std::vector<unsigned> sizes;
    while (bytes > 0) {
        const unsigned size = NextChunkSize(bytes, blockAlign);
        if (size == 0 || size > bytes) break;
        sizes.push_back(size);
        bytes -= size;
    }
    return sizes;
}

TEST(ChunkSizes, TenThousandBytesUntilFewerThan20001Remain) {
    EXPECT_EQ(Chunks(45000, 2), (std::vector<unsigned>{10000, 10000, 10000, 15000}));
    EXPECT_EQ(Chunks(20000, 2), (std::vector<unsigned>{20000}));
    EXPECT_EQ(Chunks(20001, 1), (std::vector<unsigned>{10000, 10001}));
    EXPECT_EQ(Chunks(2, 2), (std::vector<unsigned>{2}));
    EXPECT_EQ(NextChunkSize(0, 2), 0u);
    EXPECT_EQ(NextChunkSize(4000000000u, 4), 10000u);
}

TEST(ChunkSizes, HoldWholeFramesOfEveryFormat) {
    for (unsigned blockAlign : {1u, 2u, 3u, 4u, 6u, 8u}) {
        for (unsigned size : Chunks(600000 - 600000 % (2 * blockAlign), blockAlign))
            EXPECT_EQ(size % blockAlign, 0u) << "block " << blockAlign << ", chunk " << size;
    }
    EXPECT_EQ(NextChunkSize(60000, 6), 9996u);
}

TEST(TrackDuration, DividesByTheRatesWholeThousands) {
    EXPECT_EQ(TrackDurationMs(176400 * 60, 176400), 176400u * 60 / 176) << "44.1 kHz stereo comes out long";
    EXPECT_EQ(TrackDurationMs(44100, 44100), 1002u);
    EXPECT_EQ(TrackDurationMs(8000, 8000), 1000u);
    EXPECT_EQ(TrackDurationMs(500, 500), 1000u) << "below 1000 bytes a second: no division by zero";
    EXPECT_EQ(TrackDurationMs(999, 999), 1000u);
    EXPECT_EQ(TrackDurationMs(4000000000u, 1), 0xFFFFFFFFu) << "too long to count stays at the most";
    EXPECT_EQ(TrackDurationMs(123456, 0), 0u) << "a rate of 0 has no length";
}

}  // namespace
