#pragma once

// Track files damaged as users' own extractions turn out: headers whose fields
// disagree, chunk sizes that point far past the file, sound that lies where the
// track reader does not reach (past 2 GB). The player's unit tests and the
// end-to-end tests play the same files. The large ones are sparse: gigabytes of
// holes that cost no disk.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/WaveFiles.h"

namespace damaged {

using namespace wavefiles;

struct TrackFile {
    std::string name;             // for the test's messages and names
    std::string head;             // the file's first bytes
    unsigned long long size = 0;  // 0: the file is its head alone; else sparse to this size
    unsigned long long tailAt = 0;
    std::string tail;

    bool Write(const wchar_t* path) const {
        return size == 0 ? WriteFile(path, head) : WriteSparseFile(path, head, size, tailAt, tail);
    }
};

inline std::string ChunkHeader(const char* id, std::uint32_t size) { return std::string(id, 4) + Le32(size); }
inline std::string ChunkBytes(const Chunk& chunk) {
    return ChunkHeader(chunk.id.c_str(), static_cast<std::uint32_t>(chunk.body.size())) + chunk.body +
           (chunk.body.size() & 1 ? std::string(1, '\0') : std::string());
}
// The RIFF header of a file of `total` bytes.
inline std::string RiffHeader(unsigned long long total) {
    return "RIFF" + Le32(static_cast<std::uint32_t>(total - 8)) + "WAVE";
}

inline const Chunk& PlainFormat() {
    static const Chunk format = Format(WAVE_FORMAT_PCM, 1, 22050, 16);
    return format;
}

// A track of `format` and a little sound.
inline TrackFile WithFormat(const char* name, const Chunk& format) {
    return {name, Riff({format, {"data", Sound(4000)}}), 0, 0, ""};
}

// The chunk before the sound claims nearly 4 GB and holds nothing: its end
// lies far past the file's, and in 32 bits right back at its own start.
inline TrackFile HugeChunkBeforeTheSound() {
    const std::string chunks =
        ChunkBytes(PlainFormat()) + ChunkHeader("JUNK", 0xFFFFFFF8u) + ChunkBytes({"data", Sound(4000)});
    return {"HugeChunkBeforeTheSound", RiffHeader(12 + chunks.size()) + chunks, 0, 0, ""};
}

// A sparse file whose "data" begins past 2 GB, behind a chunk of 2 GB of holes.
inline TrackFile SoundPast2GB() {
    const std::uint32_t hole = 0x80000000u;
    const std::string front = ChunkBytes(PlainFormat()) + ChunkHeader("JUNK", hole);
    const std::string tail = ChunkBytes({"data", Sound(4000)});
    const unsigned long long tailAt = 12 + front.size() + hole;
    const unsigned long long total = tailAt + tail.size();
    return {"SoundPast2GB", RiffHeader(total) + front, total, tailAt, tail};
}

// Tracks that must bring up the purchase dialog, and never reach the device.
inline std::vector<TrackFile> Unplayable() {
    return {
        WithFormat("NoChannels", Format(WAVE_FORMAT_PCM, 0, 22050, 16)),
        WithFormat("SixtyFiveThousandChannels", Format(WAVE_FORMAT_PCM, 65535, 22050, 16)),
        // An ADPCM tag on fields of no ADPCM format: no block size, no coefficients.
        WithFormat("AdpcmTagOnNoAdpcmFormat", Format(0x0002, 1, 22050, 4, Le16(100) + std::string(100, '\x11'))),
        WithFormat("SampleRateZero", Format(WAVE_FORMAT_PCM, 1, 0, 16)),
        HugeChunkBeforeTheSound(),
        SoundPast2GB(),
    };
}

// Headers that read well over sound that is all but missing: a "data" chunk
// that states no bytes or three, and a file cut right after its 44-byte
// header, whose "data" chunk states twenty minutes. A segment a moment into
// the track lies beyond the sound that any of them holds.
inline std::vector<TrackFile> NoSoundForTheSegment() {
    const std::uint32_t twentyMinutes = 22050 * 2 * 60 * 20;
    const std::string header = ChunkBytes(PlainFormat()) + ChunkHeader("data", twentyMinutes);
    return {
        {"DataOfNoBytes", Riff({PlainFormat(), {"data", ""}}), 0, 0, ""},
        {"DataOfThreeBytes", Riff({PlainFormat(), {"data", "\x01\x02\x03"}}), 0, 0, ""},
        {"CutAfterTheHeader", RiffHeader(12 + header.size() + twentyMinutes) + header, 0, 0, ""},
    };
}

// Nearly 2 GB of zeros after the format: a quarter of a billion empty chunks,
// and no "data" among them. Walking them takes many seconds.
inline TrackFile TinyChunksWithoutSound() {
    const std::string front = ChunkBytes(PlainFormat());
    const unsigned long long total = 0x7F000000ull;
    return {"TinyChunksWithoutSound", RiffHeader(total) + front, total, 0, ""};
}

// A track's format and sound under the RIFF and "data" sizes given, as a
// recorder that never finished its file leaves them (0, or what they were
// when it stopped writing them), with `after` following the "data" header.
inline std::string WithStatedSizes(const Chunk& format, std::uint32_t riffSize, std::uint32_t dataSize,
                                   const std::string& after) {
    return "RIFF" + Le32(riffSize) + "WAVE" + ChunkBytes(format) + ChunkHeader("data", dataSize) + after;
}

// A RIFF file with `count` empty chunks (8 bytes each) between its header and
// its first chunk: a header of millions of them is walked chunk by chunk.
inline std::string WithEmptyChunksFirst(const std::string& riff, unsigned count) {
    std::string file = RiffHeader(riff.size() + 8ull * count);
    file.reserve(riff.size() + 8ull * count);
    for (unsigned k = 0; k < count; ++k) file += ChunkHeader("JUNK", 0);
    return file + riff.substr(12);
}

}  // namespace damaged
