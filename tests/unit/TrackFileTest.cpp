// Reading a track file through its buffer: every read gives the file's own
// bytes from where the file stands, however reads and seeks follow each
// other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/TrackFile.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/WaveFiles.h"

namespace {

using wavefiles::Sound;
using wavefiles::WriteFile;
using wavefiles::WriteSparseFile;

const unsigned kBuffer = TrackFile::kBufferBytes;

struct Step {
    long long seek;  // -1: read on from where the file stands
    unsigned count;
};

struct ReadCase {
    const char* what;
    std::vector<Step> steps;
};

// A file of 3.5 buffers.
const unsigned kFileBytes = 3 * kBuffer + kBuffer / 2;

std::vector<ReadCase> ReadCases() {
    return {
        {"small reads one after another", {{0, 12}, {-1, 8}, {-1, 8}, {-1, 1}, {-1, 3}}},
        {"a read across the buffer's end", {{kBuffer - 5, 10}, {-1, 8}}},
        {"back before what the buffer holds", {{2 * kBuffer + 10, 8}, {kBuffer - 4, 8}, {-1, 8}}},
        {"within what the buffer holds, backwards", {{100, 8}, {40, 8}, {-1, 30}}},
        {"a read larger than the buffer after a small one", {{3, 5}, {-1, kBuffer + 7}, {-1, 4}}},
        {"a read of the whole file", {{0, kFileBytes}}},
        {"a read past the file's end gives what it holds", {{kFileBytes - 6, 20}, {-1, 8}}},
        {"a small read that runs past the end", {{kFileBytes - 3, 8}}},
        {"a seek past the end reads nothing", {{kFileBytes + 100, 8}, {5, 4}}},
        {"a read of nothing", {{77, 0}, {-1, 3}}},
    };
}

TEST(TrackFile, EveryReadGivesTheFilesBytesFromWhereItStands) {
    ScratchFolder folder;
    const std::string bytes = Sound(kFileBytes, 7);
    ASSERT_TRUE(WriteFile(L"track.wav", bytes));
    for (const ReadCase& c : ReadCases()) {
        TrackFile file;
        ASSERT_TRUE(file.Open(TEXT("track.wav"))) << c.what;
        EXPECT_EQ(file.Size(), kFileBytes) << c.what;
        unsigned long long at = 0;
        for (const Step& step : c.steps) {
            if (step.seek >= 0) {
                ASSERT_TRUE(file.Seek(static_cast<unsigned>(step.seek))) << c.what;
                at = static_cast<unsigned long long>(step.seek);
            }
            std::string got(step.count, '\0');
            const unsigned read = file.Read(&got[0], step.count);
            const std::string expected = at < bytes.size() ? bytes.substr(at, step.count) : std::string();
            ASSERT_EQ(read, expected.size()) << c.what << ", at " << at;
            EXPECT_EQ(got.substr(0, read), expected) << c.what << ", at " << at;
            at += read;
        }
    }
}

TEST(TrackFile, ReachesNoPositionPast2GB) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteFile(L"track.wav", Sound(100)));
    TrackFile file;
    ASSERT_TRUE(file.Open(TEXT("track.wav")));
    EXPECT_TRUE(file.Seek(0x7FFFFFFFu));
    EXPECT_FALSE(file.Seek(0x80000000u));
    TrackFile closed;
    EXPECT_FALSE(closed.Seek(0));
    char byte = 0;
    EXPECT_EQ(closed.Read(&byte, 1), 0u);
    EXPECT_FALSE(closed.Open(TEXT("missing.wav")));
}

// A file larger than 2 GB: a read that would run past the last readable
// byte stops there, whether it goes through the buffer or straight to the
// caller, and what it gives are the file's own bytes.
TEST(TrackFile, AReadRunningPast2GBStopsAtTheLastReadableByte) {
    const unsigned long long kEnd = 0x7FFFFFFFull;  // the first position never read
    const unsigned kAround = 64;                    // known bytes on each side of it
    const std::string known = Sound(2 * kAround, 11);
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    // The file ends with the known bytes: a read that is not stopped gives
    // them all, and never more than the room below holds.
    ASSERT_TRUE(WriteSparseFile(L"large.wav", Sound(100), kEnd + kAround, kEnd - kAround, known));
    struct Case {
        const char* what;
        unsigned before;  // bytes before the end where the read starts
        unsigned count;
    };
    const Case cases[] = {
        {"a small read through the buffer", 10, 40},
        {"a read of one byte too many", 10, 11},
        {"a read larger than the buffer", kAround, 2 * kBuffer},
        {"a read of 4 GB - 1", 3, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        TrackFile file;
        ASSERT_TRUE(file.Open(TEXT("large.wav"))) << c.what;
        EXPECT_EQ(file.Size(), kEnd + kAround) << c.what;
        ASSERT_TRUE(file.Seek(static_cast<unsigned>(kEnd - c.before))) << c.what;
        std::vector<char> room(c.count < 4 * kBuffer ? c.count : 4 * kBuffer, '\x5A');
        const unsigned read = file.Read(room.data(), c.count);
        ASSERT_EQ(read, c.before) << c.what;
        EXPECT_EQ(std::string(room.data(), read), known.substr(kAround - c.before, c.before)) << c.what;
        EXPECT_EQ(file.Read(room.data(), 1), 0u) << c.what << ": a read from the end";
    }
}

}  // namespace
