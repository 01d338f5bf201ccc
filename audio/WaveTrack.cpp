#include "audio/WaveTrack.h"

#include <string.h>

#include "audio/TrackBytes.h"
#include "audio/WaveFormatCheck.h"

namespace {
// The fields of a WAVEFORMATEX up to and including its extra size.
const unsigned kFixedFormatBytes = 18;
static_assert(sizeof(WAVEFORMATEX) == kFixedFormatBytes, "WAVEFORMATEX is packed");
const unsigned kRiffHeaderBytes = 12;
const unsigned kChunkHeaderBytes = 8;
// The track file reads no byte past this position (see TrackFile::Seek).
const unsigned long long kLastReachable = 0x7FFFFFFF;

DWORD Le32At(const char* bytes) {
    DWORD value = 0;
    memcpy(&value, bytes, sizeof(value));
    return value;
}

// Chunk ids are four printable ASCII characters ("LIST", "id3 ", "JUNK").
bool IsChunkId(const char* bytes) {
    for (unsigned k = 0; k < 4; ++k) {
        const unsigned char c = static_cast<unsigned char>(bytes[k]);
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}
}  // namespace

bool WaveTrack::Open(const TCHAR* name, WalkStop stop) {
    file.Close();
    memset(format, 0, sizeof(format));
    formatBytes = 0;
    dataOffset = 0;
    dataSize = 0;
    readableSize = 0;
    if (!name || !file.Open(name)) return false;
    return FindChunks(file.Size(), stop);
}

// Chunk by chunk, each found by a seek past the one before (within the
// file's buffer while the chunks are small): a chunk that is skipped is
// never read through, a size that points past the reachable part of the
// file ends the walk at once, and a stop ends it between two chunks (a file
// of many tiny chunks takes its time). The first "fmt " counts, and the
// first "data" after it.
bool WaveTrack::FindChunks(unsigned long long fileSize, WalkStop stop) {
    const unsigned long long end = fileSize < kLastReachable ? fileSize : kLastReachable;
    char riff[kRiffHeaderBytes];
    if (end < kRiffHeaderBytes || !ReadAt(0, riff, kRiffHeaderBytes)) return false;
    if (memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    for (unsigned long long at = kRiffHeaderBytes; at + kChunkHeaderBytes <= end;) {
        if (stop()) return false;
        char header[kChunkHeaderBytes];
        if (!ReadAt(static_cast<unsigned>(at), header, kChunkHeaderBytes)) return false;
        const DWORD size = Le32At(header + 4);
        const unsigned long long body = at + kChunkHeaderBytes;
        if (!haveFormat && memcmp(header, "fmt ", 4) == 0) {
            if (!ReadFormat(size)) return false;
            haveFormat = true;
        } else if (haveFormat && memcmp(header, "data", 4) == 0) {
            dataOffset = static_cast<unsigned>(body);
            const unsigned held = static_cast<unsigned>(end - body);
            unsigned stated = size;
            if (size == 0) {
                // A recorder or extractor that never finished its file leaves the
                // size 0 with the sound after it, up to the file's end. A writer
                // that had no sound to give leaves it 0 too, and goes on with
                // its other chunks: those are no sound.
                const AfterEmptyData after = WhatFollows(body, fileSize, stop);
                if (after == AfterEmptyData::Stopped) return false;
                stated = after == AfterEmptyData::Chunks ? 0 : WholeFramesEnd(held, Format().nBlockAlign);
            }
            // What lies past the reachable bytes cannot be played: the sound ends there.
            const unsigned long long reachable = kLastReachable - body;
            dataSize = stated < reachable ? stated : static_cast<unsigned>(reachable);
            readableSize = dataSize < held ? dataSize : held;
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Chunks follow an empty "data" chunk when, from `at` on, every header has
// an id of printable characters and a size that leads to the next header,
// and the last chunk ends at the file's very end, with its pad byte or
// without it (writers often leave out the file's last one). Sound does not
// read like that: silence gives ids of zero bytes, other sound breaks the
// chain within a chunk or two, and only a chain that ends exactly at the
// file's end counts. A header past the reachable bytes cannot be read, so
// a chain that goes there is not seen, and the bytes count as sound, as
// far as they can be played. The walk asks for a stop before each chunk,
// as the walk to the sound does.
WaveTrack::AfterEmptyData WaveTrack::WhatFollows(unsigned long long at, unsigned long long fileSize, WalkStop stop) {
    if (at >= fileSize) return AfterEmptyData::Sound;  // nothing: no sound either way
    for (;;) {
        if (stop()) return AfterEmptyData::Stopped;
        if (at + kChunkHeaderBytes > fileSize || at + kChunkHeaderBytes > kLastReachable) return AfterEmptyData::Sound;
        char header[kChunkHeaderBytes];
        if (!ReadAt(static_cast<unsigned>(at), header, kChunkHeaderBytes)) return AfterEmptyData::Sound;
        if (!IsChunkId(header)) return AfterEmptyData::Sound;
        const DWORD size = Le32At(header + 4);
        const unsigned long long next = at + kChunkHeaderBytes + size + (size & 1);
        if (next == fileSize || ((size & 1) != 0 && next - 1 == fileSize)) return AfterEmptyData::Chunks;
        if (next > fileSize) return AfterEmptyData::Sound;
        at = next;
    }
}

bool WaveTrack::ReadAt(unsigned position, char* bytes, unsigned size) {
    return file.Seek(position) && file.Read(bytes, size) == size;
}

// From where the file stands, the chunk's body. A chunk shorter than a
// WAVEFORMATEX (the 16 bytes of plain PCM) states no extra bytes; a longer
// one states at most those that are held.
bool WaveTrack::ReadFormat(unsigned chunkSize) {
    const unsigned wanted = chunkSize < kFormatCapacity ? chunkSize : kFormatCapacity;
    if (file.Read(reinterpret_cast<char*>(format), wanted) != wanted) return false;
    formatBytes = wanted;
    WAVEFORMATEX& header = *reinterpret_cast<WAVEFORMATEX*>(format);
    const unsigned fixedPart = kFixedFormatBytes;
    const unsigned held = formatBytes > fixedPart ? formatBytes - fixedPart : 0;
    if (formatBytes < fixedPart || header.cbSize > held) header.cbSize = static_cast<WORD>(held);
    WorkOutDerivedFields(header);
    return true;
}

bool WaveTrack::SeekData(unsigned byte) {
    const unsigned long long position = static_cast<unsigned long long>(dataOffset) + byte;
    if (position > kLastReachable) return false;
    return file.Seek(static_cast<unsigned>(position));
}

unsigned WaveTrack::Read(char* buffer, unsigned size) { return file.Read(buffer, size); }
