#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "audio/TrackFile.h"

// Asked between two chunks while a track's chunks are walked: true gives the
// walk up. None asks nothing.
struct WalkStop {
    bool (*requested)(void* context) = nullptr;
    void* context = nullptr;
    bool operator()() const { return requested && requested(context); }
};

// One open track file: a RIFF file of form "WAVE", its format as its "fmt "
// chunk gives it, and where its "data" chunk's sound lies in the file.
class WaveTrack {
public:
    // The whole "fmt " chunk is kept up to this many bytes: an extensible or
    // compressed format needs more than the 18 bytes of a WAVEFORMATEX.
    static constexpr unsigned kFormatCapacity = 64;

    WaveTrack() = default;
    WaveTrack(const WaveTrack&) = delete;
    WaveTrack& operator=(const WaveTrack&) = delete;

    // Opens `name` (a null name opens nothing) and finds its chunks. False
    // when the file is missing, is no RIFF "WAVE" file, lacks "fmt " or a
    // "data" after it within the part of the file that can be read, or when
    // `stop` gives the walk up; the file then stays open until the next Open
    // or Close.
    [[nodiscard]] bool Open(const TCHAR* name, WalkStop stop = WalkStop());
    void Close() { file.Close(); }
    bool IsOpen() const { return file.IsOpen(); }

    // Never states more extra bytes than it holds: the device reads no further.
    // For uncompressed sound the block and the byte rate are the ones that
    // its channels, rate and bits give (WorkOutDerivedFields), not the file's.
    const WAVEFORMATEX& Format() const { return *reinterpret_cast<const WAVEFORMATEX*>(format); }
    // How many bytes of the "fmt " chunk are held (the rest of the room is 0).
    unsigned FormatBytes() const { return formatBytes; }
    unsigned DataOffset() const { return dataOffset; }
    // The size that the "data" chunk states, or for a chunk that states 0
    // the whole frames after it to the file's end: the track's length
    // counts it. A chunk of 0 bytes that other chunks follow, one after the
    // other up to the file's end, holds no sound: 0.
    unsigned DataSize() const { return dataSize; }
    // How much of that sound the file really holds: less when the file ends
    // before its "data" chunk says. No byte beyond it can be played.
    unsigned ReadableSize() const { return readableSize; }

    // To `byte` of the sound data; false when the file cannot go there.
    [[nodiscard]] bool SeekData(unsigned byte);
    // Up to `size` bytes from where the file stands: how many were read, 0
    // at the end of the file or on an error.
    unsigned Read(char* buffer, unsigned size);

private:
    // What follows a "data" chunk of 0 bytes.
    enum class AfterEmptyData { Sound, Chunks, Stopped };

    [[nodiscard]] bool FindChunks(unsigned long long fileSize, WalkStop stop);
    [[nodiscard]] AfterEmptyData WhatFollows(unsigned long long at, unsigned long long fileSize, WalkStop stop);
    [[nodiscard]] bool ReadAt(unsigned position, char* bytes, unsigned size);
    [[nodiscard]] bool ReadFormat(unsigned chunkSize);

    TrackFile file;
    alignas(WAVEFORMATEX) unsigned char format[kFormatCapacity] = {};
    unsigned formatBytes = 0;
    unsigned dataOffset = 0;
    unsigned dataSize = 0;
    unsigned readableSize = 0;
};
