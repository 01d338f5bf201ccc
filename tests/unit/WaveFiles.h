#pragma once

// RIFF files put together chunk by chunk, for the tests of track reading:
// each test writes exactly the file whose reading it checks.

#include <windows.h>
#include <mmreg.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wavefiles {

struct Chunk {
    std::string id;  // four characters
    std::string body;
};

inline std::string Le32(std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
inline std::string Le16(std::uint16_t value) { return std::string(reinterpret_cast<const char*>(&value), 2); }

// A RIFF file of form `form`, each chunk padded to an even length. The size
// stated for the last chunk may differ from the bytes it holds (`claimed`).
inline std::string Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE",
                        std::uint32_t lastClaimed = 0) {
    std::string body = form;
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        const bool last = i + 1 == chunks.size();
        const std::uint32_t size =
            last && lastClaimed ? lastClaimed : static_cast<std::uint32_t>(chunk.body.size());
        body += chunk.id + Le32(size) + chunk.body;
        if (chunk.body.size() & 1) body += '\0';
    }
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

// A "fmt " chunk: the 16 bytes of PCM, then `extra` as it stands (the extra
// size field included, when the caller wants one).
inline Chunk Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                    const std::string& extra = "") {
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return {"fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * blockAlign) + Le16(blockAlign) +
                        Le16(bits) + extra};
}

// A "fmt " chunk's body with every field given, as an unusual or damaged
// header states them.
inline std::string FormatFields(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                std::uint32_t bytesPerSecond, std::uint16_t blockAlign, std::uint16_t bits,
                                const std::string& extra = "") {
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(bytesPerSecond) + Le16(blockAlign) + Le16(bits) + extra;
}

// An MPEG layer-3 "fmt " chunk's body as encoders write it (30 bytes): a
// block of 1, no bits, then its 12 extra bytes (ID 1, flags 2, block size
// 209, one frame a block, a codec delay of 1393 samples). `tag` may name
// MPEG layers 1 and 2 instead.
inline std::string Mp3Fields(std::uint16_t channels, std::uint32_t rate, std::uint32_t bytesPerSecond,
                             std::uint16_t tag = 0x0055) {
    return FormatFields(tag, channels, rate, bytesPerSecond, 1, 0,
                        Le16(12) + Le16(1) + Le32(2) + Le16(209) + Le16(1) + Le16(1393));
}

// ADPCM codes a sample in 4 bits, two a byte, after a header of each
// channel's: MS ADPCM's 7 bytes hold two samples, IMA ADPCM's 4 bytes one.
inline std::uint16_t MsAdpcmSamplesPerBlock(std::uint16_t channels, std::uint16_t blockAlign) {
    return static_cast<std::uint16_t>((blockAlign - 7u * channels) * 2u / channels + 2u);
}
inline std::uint16_t ImaAdpcmSamplesPerBlock(std::uint16_t channels, std::uint16_t blockAlign) {
    return static_cast<std::uint16_t>((blockAlign - 4u * channels) * 2u / channels + 1u);
}

// The rate's blocks a second in bytes, truncated, as encoders write it.
inline std::uint32_t BlockBytesPerSecond(std::uint32_t rate, std::uint16_t blockAlign, std::uint16_t samplesPerBlock) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(rate) * blockAlign / samplesPerBlock);
}

// MS ADPCM as the system's codec writes it: blocks of `blockAlign` bytes, the
// standard seven coefficient pairs.
inline std::string MsAdpcmFields(std::uint16_t channels, std::uint32_t rate, std::uint16_t blockAlign,
                                 std::uint16_t samplesPerBlock, std::uint16_t coefficients = 7,
                                 std::uint16_t extraSize = 32) {
    static const short kPairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    std::string table;
    for (unsigned i = 0; i < 7; ++i)
        table += Le16(static_cast<std::uint16_t>(kPairs[i][0])) + Le16(static_cast<std::uint16_t>(kPairs[i][1]));
    return FormatFields(WAVE_FORMAT_ADPCM, channels, rate, BlockBytesPerSecond(rate, blockAlign, samplesPerBlock),
                        blockAlign, 4, Le16(extraSize) + Le16(samplesPerBlock) + Le16(coefficients) + table);
}

inline std::string ImaAdpcmFields(std::uint16_t channels, std::uint32_t rate, std::uint16_t blockAlign,
                                  std::uint16_t samplesPerBlock, std::uint16_t bits = 4) {
    return FormatFields(WAVE_FORMAT_IMA_ADPCM, channels, rate, BlockBytesPerSecond(rate, blockAlign, samplesPerBlock),
                        blockAlign, bits, Le16(2) + Le16(samplesPerBlock));
}

// The sub-format of an extensible "fmt " chunk for format tag `tag`:
// {tag-0000-0010-8000-00AA00389B71}.
inline std::string SubFormat(std::uint32_t tag) {
    return Le32(tag) + std::string("\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 12);
}

// An extensible "fmt " chunk: the fixed fields, then the extra size (22
// unless a test states another), the valid bits, the speaker mask and the
// sub-format.
inline Chunk ExtensibleFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              std::uint16_t validBits, const std::string& subFormat, std::uint32_t speakers = 3,
                              std::uint16_t extraSize = 22) {
    return Format(WAVE_FORMAT_EXTENSIBLE, channels, rate, bits,
                  Le16(extraSize) + Le16(validBits) + Le32(speakers) + subFormat);
}

// Sound whose every byte tells where it stands, so that a byte played from
// the wrong place shows.
inline std::string Sound(size_t bytes, unsigned seed = 1) {
    std::string data(bytes, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        data[i] = static_cast<char>(state >> 24);
    }
    return data;
}

// `blocks` blocks of ADPCM sound whose headers a decoder takes (an MS
// predictor among the seven standard ones and a delta of at least 16; an IMA
// step index of 0 to 88 and its zero byte) and whose other bytes tell where
// they stand, as Sound's do.
inline std::string MsAdpcmSound(std::uint16_t channels, std::uint16_t blockAlign, unsigned blocks, unsigned seed = 1) {
    std::string data = Sound(static_cast<size_t>(blockAlign) * blocks, seed);
    for (size_t block = 0; block < data.size(); block += blockAlign) {
        for (unsigned c = 0; c < channels; ++c) {
            data[block + c] = static_cast<char>(static_cast<unsigned char>(data[block + c]) % 7);
            data[block + channels + 2 * c + 1] &= 0x0F;  // a delta of 16 to 4095
            data[block + channels + 2 * c] |= 0x10;
        }
    }
    return data;
}
inline std::string ImaAdpcmSound(std::uint16_t channels, std::uint16_t blockAlign, unsigned blocks, unsigned seed = 1) {
    std::string data = Sound(static_cast<size_t>(blockAlign) * blocks, seed);
    for (size_t block = 0; block < data.size(); block += blockAlign) {
        for (unsigned c = 0; c < channels; ++c) {
            data[block + 4 * c + 2] = static_cast<char>(static_cast<unsigned char>(data[block + 4 * c + 2]) % 89);
            data[block + 4 * c + 3] = 0;
        }
    }
    return data;
}

// A 16-bit stereo 44.1 kHz track holding `data`: 176400 bytes a second.
inline std::string StereoTrack(const std::string& data) {
    return Riff({Format(WAVE_FORMAT_PCM, 2, 44100, 16), {"data", data}});
}

inline bool WriteFile(const wchar_t* name, const std::string& bytes) {
    FILE* file = _wfopen(name, L"wb");
    if (!file) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

// A file of `size` bytes holding `head` at its start and `tail` at `tailAt`.
// The bytes between are never written: the file system keeps them as a hole
// of zeros, so a file of gigabytes costs no disk.
inline bool WriteSparseFile(const wchar_t* name, const std::string& head, unsigned long long size,
                            unsigned long long tailAt = 0, const std::string& tail = "") {
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const auto writeAt = [file](unsigned long long at, const std::string& bytes) {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(at);
        DWORD written = 0;
        return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) &&
               ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
    };
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool written = writeAt(0, head) && (tail.empty() || writeAt(tailAt, tail)) &&
                         SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    return CloseHandle(file) && written;
}

}  // namespace wavefiles
