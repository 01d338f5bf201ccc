// The comparison that every test of played sound stands on: captured sound
// must be the expected bytes in order, with nothing but whole frames of the
// silence that a device fills in where it runs dry. A byte more or less
// shifts every sample after it, which is noise to a listener, so no such
// byte may pass for silence, and where the two part is told.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "tests/e2e/harness/WaveFile.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

std::string Zeros(size_t count) { return std::string(count, '\0'); }

// Four 16-bit mono frames, no byte of them silent.
const std::string kSound = Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
// Three 8-bit frames.
const std::string kEightBit = Bytes({0x10, 0x20, 0x30});
// Frames of the sound that are themselves silent.
const std::string kQuietInside = Bytes({0x11, 0x22, 0x00, 0x00, 0x33, 0x44});

const e2e::DeviceSilence k16BitMono{2, '\0'};
const e2e::DeviceSilence k8BitMono{1, '\x80'};
const e2e::DeviceSilence kBlocksOf4{4, '\0'};

struct Comparison {
    const char* what;
    std::string captured;
    std::string expected;
    e2e::DeviceSilence silence;
    bool prefixWillDo;
    std::optional<size_t> parting;  // nothing: the capture holds the sound
};

TEST(SoundComparison, LetsOnlyWholeFramesOfSilencePassAndTellsWhereTheSoundParts) {
    const Comparison cases[] = {
        {"the sound alone", kSound, kSound, k16BitMono, false, std::nullopt},
        {"silent frames before, between and after",
         Zeros(2) + kSound.substr(0, 4) + Zeros(4) + kSound.substr(4) + Zeros(2), kSound, k16BitMono, false,
         std::nullopt},
        {"silent frames beside the sound's own", Zeros(2) + kQuietInside + Zeros(2), kQuietInside, k16BitMono, false,
         std::nullopt},
        {"8-bit silence", Bytes({0x80, 0x10, 0x80, 0x80, 0x20, 0x30, 0x80}), kEightBit, k8BitMono, false,
         std::nullopt},
        {"a stopped capture whose start will do", kSound.substr(0, 4) + Zeros(2), kSound, k16BitMono, true,
         std::nullopt},
        {"a stray zero byte within a frame", kSound.substr(0, 3) + Zeros(1) + kSound.substr(3), kSound, k16BitMono,
         false, 3},
        {"a stray zero byte between frames", kSound.substr(0, 2) + Zeros(1) + kSound.substr(2), kSound, k16BitMono,
         false, 2},
        {"silence of a frame and a half", kSound.substr(0, 4) + Zeros(3) + kSound.substr(4), kSound, k16BitMono,
         false, 6},
        {"half a block of silence", kSound.substr(0, 4) + Zeros(2) + kSound.substr(4), kSound, kBlocksOf4, false,
         4},
        {"a dropped byte", kSound.substr(0, 5) + kSound.substr(6), kSound, k16BitMono, false, 5},
        {"a capture cut short", kSound.substr(0, 6), kSound, k16BitMono, false, 6},
        {"a capture cut within a frame", kSound.substr(0, 5), kSound, k16BitMono, false, 5},
        {"a tail that is not silence", kSound + Bytes({0x00, 0x01}), kSound, k16BitMono, false, 9},
        {"a prefix that is not the sound", Bytes({0x01, 0x02}) + kSound, kSound, k16BitMono, false, 0},
        {"zeros where 8-bit silence is 0x80", Bytes({0x10, 0x00, 0x20, 0x30}), kEightBit, k8BitMono, false, 1},
        {"a start that will do, with a frame it does not hold", kSound.substr(0, 2) + Bytes({0x55, 0x66}), kSound,
         k16BitMono, true, 2},
    };
    for (const Comparison& c : cases) {
        EXPECT_EQ(e2e::SoundMismatch(c.captured, c.expected, c.silence, c.prefixWillDo), c.parting) << c.what;
    }
}

}  // namespace
