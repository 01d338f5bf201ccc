// Reading a track file: the RIFF chunks it must have, the format as the
// device will see it, and where its sound lies.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "audio/WaveTrack.h"
#include "tests/unit/DamagedTracks.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/WaveFiles.h"

namespace {

using namespace wavefiles;

const WORD kExtensible = 0xFFFE;
const WORD kIeeeFloat = 0x0003;

struct RefusedCase {
    const char* what;
    std::string file;
};

// Files that must not open as a track: the player shows the purchase dialog.
std::vector<RefusedCase> RefusedFiles() {
    const Chunk format = Format(WAVE_FORMAT_PCM, 1, 22050, 16);
    const Chunk data{"data", Sound(100)};
    return {
        {"no RIFF file at all", "this is a text file, not sound"},
        {"a RIFF file of another form", Riff({format, data}, "AVI ")},
        {"no \"fmt \" chunk", Riff({data})},
        {"no \"data\" chunk", Riff({format, {"LIST", "INFO"}})},
        {"a \"fmt \" chunk that claims more than the file holds", Riff({format}, "WAVE", 400)},
        {"an empty file", ""},
    };
}

TEST(WaveTrack, RefusesFilesThatAreNoPlayableRiffWave) {
    ScratchFolder folder;
    for (const RefusedCase& c : RefusedFiles()) {
        ASSERT_TRUE(WriteFile(L"refused.wav", c.file));
        WaveTrack track;
        EXPECT_FALSE(track.Open(TEXT("refused.wav"))) << c.what;
    }
    WaveTrack track;
    EXPECT_FALSE(track.Open(TEXT("missing.wav"))) << "a missing file";
    EXPECT_FALSE(track.Open(nullptr)) << "no name";
    EXPECT_FALSE(track.IsOpen());
}

TEST(WaveTrack, FindsTheSoundPastOtherChunksAndPadBytes) {
    ScratchFolder folder;
    const std::string sound = Sound(1001);  // odd: a pad byte follows
    const std::string file = Riff({{"LIST", "INFOISFT\x05\0\0\0sox\0\0"},
                                   Format(WAVE_FORMAT_PCM, 1, 8000, 8),
                                   {"fact", Le32(1001)},
                                   {"odd ", "abc"},
                                   {"data", sound},
                                   {"LIST", "after"}});
    ASSERT_TRUE(WriteFile(L"chunks.wav", file));
    WaveTrack track;
    ASSERT_TRUE(track.Open(TEXT("chunks.wav")));
    EXPECT_EQ(track.DataSize(), 1001u);
    EXPECT_EQ(track.ReadableSize(), 1001u) << "the pad byte and the chunk after the sound are no sound";
    EXPECT_EQ(file.compare(track.DataOffset(), sound.size(), sound), 0) << "the offset is not the sound's";
    EXPECT_EQ(track.Format().nSamplesPerSec, 8000u);

    ASSERT_TRUE(track.SeekData(1000));
    char bytes[8] = {};
    EXPECT_EQ(track.Read(bytes, 8), 8u) << "the pad byte and the next chunk are in the file";
    EXPECT_EQ(bytes[0], sound[1000]);
}

struct FormatCase {
    const char* what;
    Chunk chunk;
    unsigned held;    // bytes of the chunk kept
    WORD extraSize;   // cbSize as handed to the device
};

std::vector<FormatCase> FormatCases() {
    std::string extensible = Le16(22) + Le16(24) + Le32(3) + std::string("\x01\x00\x00\x00\x00\x00\x10\x00"
                                                                       "\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    return {
        {"plain PCM states no extra bytes", Format(WAVE_FORMAT_PCM, 2, 44100, 16), 16, 0},
        {"an 18-byte chunk keeps its extra size 0", Format(kIeeeFloat, 1, 44100, 32, Le16(0)), 18, 0},
        {"an extensible chunk is kept whole", Format(kExtensible, 2, 44100, 24, extensible), 40, 22},
        {"an overstated extra size is cut to the bytes held", Format(WAVE_FORMAT_PCM, 1, 8000, 8, Le16(500)), 18,
         0},
        {"a chunk larger than the room keeps what fits",
         Format(0x0002, 1, 22050, 4, Le16(100) + std::string(100, '\x11')), 64, 46},
    };
}

TEST(WaveTrack, HandsTheDeviceAFormatThatNeverRunsPastItsBytes) {
    ScratchFolder folder;
    for (const FormatCase& c : FormatCases()) {
        ASSERT_TRUE(WriteFile(L"format.wav", Riff({c.chunk, {"data", Sound(64)}})));
        WaveTrack track;
        ASSERT_TRUE(track.Open(TEXT("format.wav"))) << c.what;
        EXPECT_EQ(track.FormatBytes(), c.held) << c.what;
        EXPECT_EQ(track.Format().cbSize, c.extraSize) << c.what;
        const unsigned kept = c.held < c.chunk.body.size() ? c.held : static_cast<unsigned>(c.chunk.body.size());
        const unsigned compared = kept < 18 ? kept : 16;  // cbSize itself may be cut
        EXPECT_EQ(std::memcmp(&track.Format(), c.chunk.body.data(), compared), 0) << c.what;
        if (c.held > 18) {
            EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&track.Format()) + 18, c.chunk.body.data() + 18,
                                  c.held - 18), 0)
                << c.what;
        }
    }
}

// A shorter chunk of the next track must not inherit the extra bytes of the
// format read before it.
TEST(WaveTrack, ForgetsTheFormatOfTheTrackBefore) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteFile(L"wide.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 8000, 8, Le16(2) + "zz"), {"data", "x"}})));
    ASSERT_TRUE(WriteFile(L"plain.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 8000, 8), {"data", "x"}})));
    WaveTrack track;
    ASSERT_TRUE(track.Open(TEXT("wide.wav")));
    EXPECT_EQ(track.Format().cbSize, 2);
    ASSERT_TRUE(track.Open(TEXT("plain.wav")));
    EXPECT_EQ(track.Format().cbSize, 0);
    EXPECT_EQ(track.FormatBytes(), 16u);
}

// A track stays open after its playback. Meanwhile the user may put a new
// extraction in its place, by any of the usual ways.
TEST(WaveTrack, AnOpenTrackCanStillBeReplaced) {
    ScratchFolder folder;
    const Chunk format = Format(WAVE_FORMAT_PCM, 1, 8000, 8);
    struct Way {
        const char* what;
        bool (*replace)(const std::string& fresh);
    };
    const Way ways[] = {
        {"written over", [](const std::string& fresh) { return WriteFile(L"open.wav", fresh); }},
        {"renamed aside, then written anew",
         [](const std::string& fresh) {
             return MoveFileExW(L"open.wav", L"old.wav", MOVEFILE_REPLACE_EXISTING) && WriteFile(L"open.wav", fresh);
         }},
        {"deleted, then written anew",
         [](const std::string& fresh) { return DeleteFileW(L"open.wav") && WriteFile(L"open.wav", fresh); }},
    };
    for (const Way& way : ways) {
        ASSERT_TRUE(WriteFile(L"open.wav", Riff({format, {"data", Sound(100)}}))) << way.what;
        WaveTrack track;
        ASSERT_TRUE(track.Open(TEXT("open.wav"))) << way.what;
        EXPECT_TRUE(way.replace(Riff({format, {"data", Sound(300)}}))) << way.what << ": the open track is in the way";
        WaveTrack again;
        ASSERT_TRUE(again.Open(TEXT("open.wav"))) << way.what;
        EXPECT_EQ(again.DataSize(), 300u) << way.what;
    }
}

TEST(WaveTrack, ReadsNoFurtherThanTheFileHolds) {
    ScratchFolder folder;
    const std::string sound = Sound(300);
    ASSERT_TRUE(WriteFile(L"short.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 8000, 8), {"data", sound}}, "WAVE", 5000)));
    WaveTrack track;
    ASSERT_TRUE(track.Open(TEXT("short.wav")));
    EXPECT_EQ(track.DataSize(), 5000u) << "the size the chunk claims";
    EXPECT_EQ(track.ReadableSize(), 300u) << "the size the file holds";
    ASSERT_TRUE(track.SeekData(200));
    char bytes[1000];
    EXPECT_EQ(track.Read(bytes, 1000), 100u);
    EXPECT_EQ(track.Read(bytes, 1000), 0u);
}

// A recorder or extractor that never finished its file leaves its RIFF and
// "data" sizes at 0, or at what they were when it stopped writing them, with
// the sound after them up to the file's end.
TEST(WaveTrack, AnUnfinishedHeaderHoldsTheSoundUpToTheFilesEnd) {
    struct Case {
        const char* what;
        std::uint32_t riffSize;
        std::uint32_t dataSize;
        std::string after;  // the bytes after the "data" chunk's header
        unsigned expected;  // the sound that the track holds
    };
    const Chunk mono16 = Format(WAVE_FORMAT_PCM, 1, 22050, 16);
    const std::string sound = Sound(1001);  // 500 frames and a byte
    const unsigned fileBytes = 12 + 24 + 8 + 1001;
    const Case cases[] = {
        {"RIFF and data sizes 0", 0, 0, sound, 1000},
        {"a data size of 0 under a RIFF size that is right", fileBytes - 8, 0, sound, 1000},
        {"a data size of 0 under a RIFF size far past the file", 0xFFFFFFF0u, 0, sound, 1000},
        {"a RIFF size of 0 over a data size that is right", 0, 1000, sound.substr(0, 1000), 1000},
        {"a RIFF size smaller than the file", 20, 1000, sound.substr(0, 1000), 1000},
        {"a data size of 0 with nothing after it", 0, 0, "", 0},
        {"a data size of 0 with less than a frame after it", 0, 0, "x", 0},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(L"unfinished.wav", damaged::WithStatedSizes(mono16, c.riffSize, c.dataSize, c.after)))
            << c.what;
        WaveTrack track;
        ASSERT_TRUE(track.Open(TEXT("unfinished.wav"))) << c.what;
        EXPECT_EQ(track.DataOffset(), 44u) << c.what;
        EXPECT_EQ(track.DataSize(), c.expected) << c.what;
        EXPECT_EQ(track.ReadableSize(), c.expected) << c.what;
    }
}

// A "data" chunk that states 0 bytes: a recorder that never finished its
// file, whose sound runs to the file's end, or a writer that had no sound
// and went on with its other chunks, one after the other to the file's end,
// which are no sound.
struct EmptyDataCase {
    damaged::TrackFile file;  // the name tells the case
    unsigned expected;        // the sound that the track holds
};

// A 16-bit mono track whose "data" chunk states 0 bytes, `after` following
// its header.
std::string EmptyDataThen(const std::string& after) {
    return damaged::WithStatedSizes(damaged::PlainFormat(), static_cast<std::uint32_t>(36 + after.size()), 0, after);
}

damaged::TrackFile Named(const char* what, const std::string& head, unsigned long long size = 0,
                         unsigned long long tailAt = 0, const std::string& tail = "") {
    return {what, head, size, tailAt, tail};
}

// The sound up to the file's end: its whole frames of 2 bytes.
unsigned ToTheEnd(unsigned long long bytesAfter) { return static_cast<unsigned>(bytesAfter & ~1ull); }

std::vector<EmptyDataCase> EmptyDataCases() {
    using damaged::ChunkBytes;
    using damaged::ChunkHeader;
    const std::string list = ChunkBytes({"LIST", "INFOISFT" + Le32(4) + std::string("sox", 4)});
    const std::string odd = ChunkBytes({"id3 ", "abc"});  // with its pad byte
    const std::string silence(2000, '\0');
    const std::string overrun = ChunkHeader("LIST", 101) + std::string(100, 'x');
    const std::string sound = Sound(2001);
    std::vector<EmptyDataCase> cases = {
        {Named("a LIST chunk", EmptyDataThen(list)), 0},
        {Named("several chunks, one of odd size with its pad byte",
               EmptyDataThen(list + odd + ChunkBytes({"JUNK", std::string(30, '\0')}))),
         0},
        {Named("chunks of no bytes", EmptyDataThen(ChunkHeader("JUNK", 0) + ChunkHeader("JUNK", 0) + list)), 0},
        {Named("a last chunk of odd size without its pad byte",
               EmptyDataThen(list + odd.substr(0, odd.size() - 1))),
         0},
        {Named("silence", EmptyDataThen(silence)), 2000},
        {Named("silence of 8-bit sound", EmptyDataThen(std::string(2000, '\x80'))), 2000},
        {Named("sound", EmptyDataThen(sound)), 2000},
        {Named("sound that begins like a chunk header", EmptyDataThen("LIST" + sound)), ToTheEnd(4 + sound.size())},
        {Named("chunks whose last runs a byte past the end", EmptyDataThen(list + overrun)),
         ToTheEnd(list.size() + overrun.size())},
        {Named("chunks that stop a byte short of the end", EmptyDataThen(list + "x")), ToTheEnd(list.size() + 1)},
        {Named("chunks that stop a header short of the end",
               EmptyDataThen(list + ChunkHeader("JUNK", 0).substr(0, 7))),
         ToTheEnd(list.size() + 7)},
        {Named("an odd chunk, its pad byte and a byte more", EmptyDataThen(list + odd + "x")),
         ToTheEnd(list.size() + odd.size() + 1)},
        {Named("a chunk whose id is no text", EmptyDataThen(list + ChunkBytes({"LI\x01T", "abcd"}))),
         ToTheEnd(list.size() + 12)},
    };
    // Past 2 GB: a chunk whose header can be read may end at the file's end
    // beyond it; a chain whose next header lies beyond it cannot be followed,
    // and what can be read of the file counts as sound.
    const unsigned long long reach = 0x7FFFFFFFull;
    const unsigned long long soundFrom = 44;
    const unsigned long long large = 0x80000100ull;
    const std::string toLarge = EmptyDataThen(ChunkHeader("JUNK", static_cast<std::uint32_t>(large - soundFrom - 8)));
    cases.push_back({Named("a chunk that ends at the file's end past 2 GB", toLarge, large), 0});
    cases.push_back({Named("a chunk header past 2 GB", toLarge, large + 16, large,
                           ChunkHeader("LIST", 8) + std::string(8, 'x')),
                     ToTheEnd(reach - soundFrom)});
    // The chain's second header lies 4 GB past a header written inside the
    // first chunk's body: a position cut to 32 bits would read that one,
    // which leads exactly to the file's end.
    const unsigned long long secondAt = (1ull << 32) + soundFrom + 16;
    const std::string first = ChunkHeader("JUNK", 100);
    std::string firstBody(100, '\0');
    firstBody.replace(8, 8, ChunkHeader("LIST", 16));
    const std::uint32_t second = static_cast<std::uint32_t>(secondAt - (soundFrom + 108) - 8);
    cases.push_back({Named("a chunk header past 4 GB", EmptyDataThen(first + firstBody + ChunkHeader("JUNK", second)),
                           secondAt + 24),
                     ToTheEnd(reach - soundFrom)});
    return cases;
}

TEST(WaveTrack, AnEmptyDataChunkThatChunksFollowToTheFilesEndHoldsNoSound) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    for (const EmptyDataCase& c : EmptyDataCases()) {
        ASSERT_TRUE(c.file.Write(L"empty.wav")) << c.file.name;
        WaveTrack track;
        ASSERT_TRUE(track.Open(TEXT("empty.wav"))) << c.file.name;
        EXPECT_EQ(track.DataOffset(), 44u) << c.file.name;
        EXPECT_EQ(track.DataSize(), c.expected) << c.file.name;
        EXPECT_EQ(track.ReadableSize(), c.expected) << c.file.name;
    }
}

// Answers the walk's questions, and says stop from the `stopAt`-th on.
struct CountingStop {
    unsigned asked = 0;
    unsigned stopAt = 0;  // 0: never
    static bool Requested(void* context) {
        CountingStop& self = *static_cast<CountingStop*>(context);
        ++self.asked;
        return self.stopAt != 0 && self.asked >= self.stopAt;
    }
    WalkStop Stop() { return WalkStop{&Requested, this}; }
};

// A chunk whose size points past the file, or sound where the track reader
// does not reach (past 2 GB), ends the walk at once: none of the file
// after it is read, and the track cannot be played.
TEST(WaveTrack, AWalkThatCannotReachTheSoundEndsAtOnce) {
    ScratchFolder folder;
    for (const damaged::TrackFile& file : {damaged::HugeChunkBeforeTheSound(), damaged::SoundPast2GB()}) {
        ASSERT_TRUE(file.Write(L"far.wav")) << file.name;
        CountingStop stop;
        WaveTrack track;
        EXPECT_FALSE(track.Open(TEXT("far.wav"), stop.Stop())) << file.name;
        EXPECT_EQ(stop.asked, 2u) << file.name << ": the walk went on past the format and the chunk after it";
    }
}

// Opens `name` with a stop said from each of `stops` on: the track does not
// open, and the walk asks nothing more once it has heard the stop.
void ExpectEachStopToEndTheWalk(const TCHAR* name, std::initializer_list<unsigned> stops) {
    for (unsigned stopAt : stops) {
        CountingStop stop;
        stop.stopAt = stopAt;
        WaveTrack track;
        EXPECT_FALSE(track.Open(name, stop.Stop())) << stopAt;
        EXPECT_EQ(stop.asked, stopAt) << "the walk went on after the stop";
    }
}

// The walk asks before every chunk, and the first stop ends it: a file of
// many tiny chunks keeps no one busy after a stop.
TEST(WaveTrack, AStopEndsTheWalkBetweenTwoChunks) {
    ScratchFolder folder;
    ASSERT_TRUE(damaged::TinyChunksWithoutSound().Write(L"tiny.wav"));
    ExpectEachStopToEndTheWalk(TEXT("tiny.wav"), {1u, 2u, 5000u});
    // Without a stop the same walk runs to the file's end and finds no sound.
    const std::string chunks(8 * 3000, '\0');
    ASSERT_TRUE(WriteFile(L"empty.wav", damaged::RiffHeader(36 + chunks.size()) +
                                            damaged::ChunkBytes(Format(WAVE_FORMAT_PCM, 1, 8000, 8)) + chunks));
    CountingStop never;
    WaveTrack track;
    EXPECT_FALSE(track.Open(TEXT("empty.wav"), never.Stop()));
    EXPECT_EQ(never.asked, 3001u) << "the format, then each empty chunk";
}

// The chunks after an empty "data" chunk are walked as those before it: a
// stop ends the walk between two of them, and the track does not open.
TEST(WaveTrack, AStopEndsTheWalkAfterAnEmptyDataChunk) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Ready());
    std::string chunks;
    for (unsigned k = 0; k < 3000; ++k) chunks += damaged::ChunkHeader("JUNK", 0);
    ASSERT_TRUE(WriteFile(L"chunks.wav", EmptyDataThen(chunks)));
    ExpectEachStopToEndTheWalk(TEXT("chunks.wav"), {3u, 4u, 2000u});
    CountingStop never;
    WaveTrack track;
    ASSERT_TRUE(track.Open(TEXT("chunks.wav"), never.Stop()));
    EXPECT_EQ(track.DataSize(), 0u);
    EXPECT_EQ(never.asked, 3002u) << "the format, the sound, then each empty chunk";
}

// Sound that begins before 2 GB and runs on past it ends where the file can
// still be read.
TEST(WaveTrack, SoundRunningPast2GBEndsWhereItCanBeRead) {
    ScratchFolder folder;
    const std::string front = damaged::ChunkBytes(Format(WAVE_FORMAT_PCM, 1, 8000, 8));
    const unsigned long long dataAt = 0x7FFFFF00ull;  // the sound's first byte
    const std::uint32_t hole = static_cast<std::uint32_t>(dataAt - 8 - 8 - 12 - front.size());
    const std::string sound = Sound(1000);
    const std::string tail = damaged::ChunkHeader("data", 0x100000) + sound;
    const unsigned long long total = dataAt + 0x100000;
    ASSERT_TRUE(WriteSparseFile(L"long.wav", damaged::RiffHeader(total) + front + damaged::ChunkHeader("JUNK", hole),
                                total, dataAt - 8, tail));
    WaveTrack track;
    ASSERT_TRUE(track.Open(TEXT("long.wav")));
    EXPECT_EQ(track.DataOffset(), dataAt);
    EXPECT_EQ(track.DataSize(), 0xFFu) << "the sound does not end at the last byte that can be read";
    EXPECT_EQ(track.ReadableSize(), 0xFFu);
    ASSERT_TRUE(track.SeekData(0));
    char bytes[0xFF];
    ASSERT_EQ(track.Read(bytes, sizeof(bytes)), sizeof(bytes));
    EXPECT_EQ(std::string(bytes, sizeof(bytes)), sound.substr(0, sizeof(bytes)));
}

}  // namespace
