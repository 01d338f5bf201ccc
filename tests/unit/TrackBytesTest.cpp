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

// A range that goes on after the one before it on the same track (a
// segment, the gap after it, the next segment) begins no earlier than where
// that one ended, so no byte is heard twice: at equal times they meet at the
// same byte, and a later start that falls in the block the end before it was
// rounded up to waits for that block's end.
struct JoinCase {
    const char* what;
    unsigned rate, blockAlign, dataSize;
    unsigned beforeStartMs, beforeEndMs;
    unsigned startMs, endMs;
    unsigned start, end;  // of the range after
};

const JoinCase kJoins[] = {
    {"16-bit mono at an odd byte: the sample is not repeated", 44100, 2, 50000, 0, 10, 10, 20, 442, 882},
    {"IMA ADPCM blocks of 1024 bytes: the block is not repeated", 22311, 1024, 900000, 0, 100, 100, 150, 3072, 4096},
    {"MS ADPCM odd blocks in pairs: a range within the pair is empty", 11038, 5001, 900000, 0, 2000, 2000, 2500,
     30006, 30006},
    {"a later start inside the block that the end before it was rounded up to", 11038, 5001, 900000, 0, 2000, 2100,
     2900, 30006, 40008},
    {"a range that begins after the sound before it ended is rounded on its own", 44100, 2, 50000, 0, 10, 11, 20,
     484, 882},
    {"a range that begins earlier is rounded on its own", 44100, 2, 50000, 0, 10, 9, 20, 396, 882},
    {"an end before the start keeps its 2 ms", 44100, 2, 50000, 0, 10, 10, 8, 264, 352},
    // 8-bit mono of 5001 bytes: the range before stops at the data's end,
    // which no frame alignment may pass.
    {"after a range that reached the track's odd last byte", 1000, 1, 5001, 1000, 9000, 9000, 9500, 5001, 5001},
    {"after a range rounded up to the track's end", 1000, 2, 5000, 0, 4999, 4999, 6000, 5000, 5000},
    // 44.1 kHz stereo near 2 GB: the end of the data's last whole frame.
    {"near the end of a track of 2 GB", 176400, 4, 2147483647, 12173000, 12173903, 12173903, 12173950, 2147476492,
     2147483644},
};

TEST(RangeBytesJoined, BeginNoEarlierThanTheRangeBeforeEnded) {
    for (const JoinCase& c : kJoins) {
        const ByteRange before = RangeBytes(c.beforeStartMs, c.beforeEndMs, c.rate, c.blockAlign, c.dataSize);
        const RangeJoin join{true, c.beforeEndMs, before.end};
        const ByteRange range = RangeBytes(c.startMs, c.endMs, c.rate, c.blockAlign, c.dataSize, join);
        EXPECT_EQ(range.start, c.start) << c.what;
        EXPECT_EQ(range.end, c.end) << c.what;
    }
}

// Where the unit that a range's end time falls in begins, when it goes to
// the device as a chunk of its own: only for a block that lasts longer than
// a millisecond, only when the end was rounded up into it, and only when the
// range holds more than that unit.
struct LastUnitCase {
    const char* what;
    unsigned startMs, endMs, rate, blockAlign, dataSize;
    unsigned lastUnit;
};

const LastUnitCase kLastUnits[] = {
    {"MS ADPCM pairs of blocks: the pair that 2000 ms falls in", 0, 2000, 11038, 5001, 900000, 20004},
    {"IMA ADPCM blocks of 2048 bytes: the block that 2560 ms falls in", 0, 2560, 4006, 2048, 900000, 10240},
    {"a range within one pair of blocks is that unit alone", 2100, 2400, 11038, 5001, 900000, 30006},
    {"an end on a block's edge is not rounded", 0, 4090, 4006, 2048, 900000, 16384},
    {"16-bit stereo frames last a fraction of a millisecond", 290, 1159, 176400, 4, 90000000, 204448},
    {"a range cut off at the data's last whole block", 0, 9000, 4006, 2048, 20000, 18432},
};

TEST(RangeBytes, KnowWhereTheUnitTheirEndFallsInBegins) {
    for (const LastUnitCase& c : kLastUnits) {
        EXPECT_EQ(RangeBytes(c.startMs, c.endMs, c.rate, c.blockAlign, c.dataSize).lastUnit, c.lastUnit) << c.what;
    }
}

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

struct ChunkCase {
    const char* what;
    unsigned bytes, blockAlign;
    std::vector<unsigned> chunks;
};

const ChunkCase kChunkCases[] = {
    {"ten thousand bytes until fewer than 20001 remain", 45000, 2, {10000, 10000, 10000, 15000}},
    {"twice ten thousand bytes go as one chunk", 20000, 2, {20000}},
    {"20001 bytes go as two", 20001, 1, {10000, 10001}},
    {"one frame", 2, 2, {2}},
    {"6-byte frames: the whole frames of ten thousand bytes", 60000, 6, {9996, 9996, 9996, 9996, 9996, 10020}},
    {"blocks of exactly ten thousand bytes", 30000, 10000, {10000, 20000}},
    {"even blocks of 5000 bytes, two a chunk", 40000, 5000, {10000, 10000, 20000}},
    {"odd blocks of 4999 bytes, aligned in pairs within a chunk", 39992, 4999, {9998, 9998, 19996}},
    // Blocks larger than a chunk: one block a chunk (two where the block is
    // odd, as offsets are aligned to pairs of them).
    {"ADPCM blocks of 16384 bytes, three of them", 49152, 16384, {16384, 16384, 16384}},
    {"ADPCM blocks of 16384 bytes, two of them", 32768, 16384, {16384, 16384}},
    {"one ADPCM block of 16384 bytes", 16384, 16384, {16384}},
    {"odd blocks of 5001 bytes, in pairs", 30006, 5001, {10002, 10002, 10002}},
    {"odd blocks of 5001 bytes, two pairs", 20004, 5001, {10002, 10002}},
    {"odd blocks of 10001 bytes, in pairs", 40004, 10001, {20002, 20002}},
    {"an odd block of 32767 bytes at the data's end: no more than remains", 32767, 32767, {32767}},
    {"a pair of the largest odd blocks goes whole", 131070, 65535, {131070}},
};

class ChunkSizesTable : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkSizesTable, CutTheRangeIntoChunksOfWholeBlocks) {
    const ChunkCase& c = GetParam();
    const std::vector<unsigned> chunks = Chunks(c.bytes, c.blockAlign);
    EXPECT_EQ(chunks, c.chunks) << c.what;
    unsigned total = 0;
    for (size_t k = 0; k + 1 < chunks.size(); ++k) {
        EXPECT_EQ(chunks[k] % c.blockAlign, 0u) << c.what << ": chunk " << k << " holds part of a block";
    }
    for (unsigned size : chunks) total += size;
    EXPECT_EQ(total, c.bytes) << c.what << ": bytes of the range were never written";
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkSizesTable, ::testing::ValuesIn(kChunkCases),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) { return TestNameFrom(info.param.what); });

// The chunks of a range whose last unit goes as a chunk of its own.
TEST(ChunkSizes, StopWhereTheRangesLastUnitBegins) {
    struct Case {
        const char* what;
        ByteRange range;
        unsigned blockAlign;
        std::vector<unsigned> chunks;
    };
    const Case cases[] = {
        {"one chunk's worth becomes two", {0, 12288, 10240}, 2048, {10240, 2048}},
        {"a long range: chunks of whole blocks, then up to the unit, then the unit", {0, 30720, 28672}, 2048,
         {8192, 8192, 12288, 2048}},
        {"the unit alone", {10240, 12288, 10240}, 2048, {2048}},
        {"no unit of its own", {0, 30006, 30006}, 5001, {10002, 10002, 10002}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> chunks;
        for (unsigned position = c.range.start; position < c.range.end;) {
            const unsigned size = NextChunkSize(c.range, position, c.blockAlign);
            if (size == 0) break;
            chunks.push_back(size);
            position += size;
        }
        EXPECT_EQ(chunks, c.chunks) << c.what;
    }
}

TEST(ChunkSizes, OfRangesAtTheEdges) {
    EXPECT_EQ(NextChunkSize(0, 2), 0u) << "nothing remains";
    EXPECT_EQ(NextChunkSize(4000000000u, 4), 10000u);
    EXPECT_EQ(NextChunkSize(4000000000u, 16384), 16384u);
    EXPECT_EQ(NextChunkSize(20001, 65535), 20001u) << "less than a pair of odd blocks remains: all of it";
    EXPECT_EQ(NextChunkSize(20000, 16384), 20000u);
}

TEST(ChunkSizes, HoldWholeFramesOfEveryFormat) {
    for (unsigned blockAlign : {1u, 2u, 3u, 4u, 6u, 8u, 5001u, 16384u}) {
        const unsigned bytes = 600000 - 600000 % (2 * blockAlign);
        unsigned total = 0;
        for (unsigned size : Chunks(bytes, blockAlign)) {
            EXPECT_EQ(size % blockAlign, 0u) << "block " << blockAlign << ", chunk " << size;
            total += size;
        }
        EXPECT_EQ(total, bytes) << "block " << blockAlign << ": the range is not written whole";
    }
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
