// Tracks come from the users' own conversions: files that sox writes in
// every common sample format, and copies with other chunks around the sound
// as taggers leave them. Each one plays exactly the sound its "data" chunk
// holds, in whole frames; none hangs, and no byte outside the sound is ever
// played. What the player hands the device is compared with the sound; what
// the device plays, too, where it takes the format as it is. (Every format
// that sox writes is taken here, compressed ones converted; a format that no
// device takes is refused, as SoundPlayerTest shows.)
#include <gtest/gtest.h>

#include <string>

#include "audio/SegmentAudioPlayer.h"
#include "tests/e2e/harness/AudioCapture.h"
#include "tests/e2e/harness/Paths.h"
#include "tests/e2e/harness/WaveFile.h"
#include "tests/unit/ParamNames.h"
#include "tests/unit/PlayerTestSupport.h"
#include "tests/unit/ScratchFolder.h"

namespace {

enum class Outcome {
    Played,     // the device takes the format as it is: its output is the sound itself
    Converted,  // the device converts the format: its output is other bytes
};

struct WavFile {
    const char* name;
    Outcome outcome;
};

// Written by tools/make_wav_fixtures.py at build time.
const WavFile kFiles[] = {
    {"u8-mono.wav", Outcome::Played},            // 8-bit unsigned; an odd-sized "data" chunk and its pad byte
    {"u8-mono-then-list.wav", Outcome::Played},  // the same with a "LIST" chunk after the sound
    {"u8-stereo.wav", Outcome::Played},
    {"s16-mono.wav", Outcome::Played},
    {"s16-stereo.wav", Outcome::Played},
    {"s16-stereo-list.wav", Outcome::Played},    // an odd-sized "LIST" (and pad byte) before the sound, one after
    {"s24-stereo.wav", Outcome::Played},         // an extensible header of 40 bytes, a "fact" chunk
    {"s24-stereo-plain.wav", Outcome::Played},   // 24-bit in a plain PCM header
    {"s24-mono.wav", Outcome::Converted},        // 3-byte frames, an odd-sized "data" chunk
    {"s32-stereo.wav", Outcome::Played},         // extensible, 32-bit integers
    {"f32-mono.wav", Outcome::Played},           // 32-bit float: an 18-byte header and a "fact" chunk
    {"f32-stereo.wav", Outcome::Played},
    {"ms-adpcm.wav", Outcome::Converted},
    {"ima-adpcm.wav", Outcome::Converted},
    {"mu-law.wav", Outcome::Converted},
    {"gsm.wav", Outcome::Converted},
};

class RealWavFile : public ::testing::TestWithParam<WavFile> {};

TEST_P(RealWavFile, PlaysExactlyItsSound) {
    ASSERT_TRUE(e2e::audio::Reset());
    ScratchFolder folder;
    const std::wstring source =
        e2e::DosPathFromUnix(std::string(QUILLORAS_BUILD_DIR) + "/wav-fixtures/" + GetParam().name);
    ASSERT_TRUE(CopyFileW(source.c_str(), L"track.wav", FALSE)) << "no fixture " << GetParam().name;
    const auto wave = e2e::ReadWaveFile(source);
    ASSERT_TRUE(wave.has_value());

    CountingProbe probe;
    ProbeInstalled installed(probe);
    RecordingHost host({{L"track.wav", 0, 600000}});  // ten minutes: the whole sound
    {
        SegmentAudioPlayer player(&host);
        ASSERT_NE(player.Play(0), 0u);
        ASSERT_TRUE(player.WaitUntilIdle(20000)) << "the playback hangs";
    }
    const size_t frames = wave->data.size() / wave->blockAlign;
    const std::string sound = wave->data.substr(0, frames * wave->blockAlign);
    EXPECT_EQ(host.Missing(), 0);
    EXPECT_TRUE(SameBytes(probe.Written(), sound)) << "the chunks hold other bytes than the sound's";
    EXPECT_TRUE(host.LitAtEnd().empty());
    ASSERT_TRUE(e2e::audio::WaitForBytes(1, 10000)) << "nothing was heard";
    if (GetParam().outcome == Outcome::Played) {
        ASSERT_TRUE(e2e::audio::WaitForBytes(sound.size(), 10000));
        Sleep(100);
        const auto streams = e2e::audio::Streams();
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_TRUE(HeardBytes(streams[0], sound, e2e::SilenceOf(*wave)))
            << "the device played other bytes than the sound's";
    }
    EXPECT_EQ(probe.Succeeded(WaveOutCall::Open), probe.Succeeded(WaveOutCall::Close));
}

INSTANTIATE_TEST_SUITE_P(MadeBySox, RealWavFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<WavFile>& info) {
                             const std::string file = info.param.name;
                             return TestNameFrom(file.substr(0, file.find('.')));
                         });

}  // namespace
