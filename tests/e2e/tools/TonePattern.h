// The known sound that e2e_toneplayer plays and the audio test expects:
// 22050 Hz, mono, 16-bit PCM, `buffers` buffers of 11025 samples each.
#pragma once

#include <cstdint>
#include <string>

namespace tone {

constexpr int kRate = 22050;
constexpr int kSamplesPerBuffer = 11025;

inline std::int16_t Sample(int buffer, int index) {
    return static_cast<std::int16_t>((index * 7 + buffer * 1000) % 30000 - 15000);
}

// The bytes of buffer `buffer`, little-endian as the device receives them.
inline std::string BufferBytes(int buffer) {
    std::string bytes;
    bytes.reserve(kSamplesPerBuffer * 2);
    for (int i = 0; i < kSamplesPerBuffer; ++i) {
        const auto value = static_cast<std::uint16_t>(Sample(buffer, i));
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    }
    return bytes;
}

}  // namespace tone
