// Which formats the player hands the wave output: those whose fields agree
// for their kind, within what it supports. The device trusts what it is
// given; with fields that disagree it has asserted, ruined its heap, divided
// by zero, hung, or kept a chunk for ever.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmreg.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/WaveFormatCheck.h"
#include "audio/WaveTrack.h"
#include "tests/e2e/harness/Paths.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/WaveFiles.h"

namespace {

using namespace wavefiles;

const std::string kPcmSubFormat = SubFormat(WAVE_FORMAT_PCM);
const std::string kFloatSubFormat = SubFormat(WAVE_FORMAT_IEEE_FLOAT);
const std::string kOtherSubFormat = SubFormat(0x92);

std::string Extensible(WORD channels, DWORD rate, WORD bits, WORD validBits, const std::string& subFormat,
                       WORD extraSize = 22) {
    return ExtensibleFormat(channels, rate, bits, validBits, subFormat, 3, extraSize).body;
}

std::string Gsm(WORD channels, WORD blockAlign, WORD samplesPerBlock) {
    return FormatFields(WAVE_FORMAT_GSM610, channels, 8000, 1625, blockAlign, 0, Le16(2) + Le16(samplesPerBlock));
}

struct FormatCase {
    const char* what;
    std::string chunk;
    bool playable;
};

std::vector<FormatCase> FormatCases() {
    return {
        // Consistent formats, as tools write them.
        {"8-bit mono PCM", Format(WAVE_FORMAT_PCM, 1, 8000, 8).body, true},
        {"16-bit stereo PCM", Format(WAVE_FORMAT_PCM, 2, 44100, 16).body, true},
        {"24-bit PCM in a plain header", Format(WAVE_FORMAT_PCM, 2, 44100, 24).body, true},
        {"32-bit PCM with an extra size", Format(WAVE_FORMAT_PCM, 2, 48000, 32, Le16(0)).body, true},
        {"18 channels", Format(WAVE_FORMAT_PCM, 18, 48000, 16).body, true},
        {"the lowest rate, 100 Hz", Format(WAVE_FORMAT_PCM, 1, 100, 8).body, true},
        {"the highest rate, 768 kHz", Format(WAVE_FORMAT_PCM, 2, 768000, 16).body, true},
        {"32-bit float", Format(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 32, Le16(0)).body, true},
        {"64-bit float stereo", Format(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 64, Le16(0)).body, true},
        {"extensible 24-bit", Extensible(2, 44100, 24, 24, kPcmSubFormat), true},
        {"extensible 24 valid bits in 32", Extensible(2, 44100, 32, 24, kPcmSubFormat), true},
        {"extensible float", Extensible(2, 44100, 32, 32, kFloatSubFormat), true},
        {"extensible of another sub-format: the device decides", Extensible(2, 44100, 16, 16, kOtherSubFormat), true},
        {"MS ADPCM mono", MsAdpcmFields(1, 22050, 512, 1012), true},
        {"MS ADPCM stereo", MsAdpcmFields(2, 44100, 1024, 1012), true},
        {"IMA ADPCM mono", ImaAdpcmFields(1, 22050, 256, 505), true},
        {"IMA ADPCM stereo", ImaAdpcmFields(2, 44100, 1024, 1017), true},
        {"mu-law", Format(WAVE_FORMAT_MULAW, 1, 8000, 8, Le16(0)).body, true},
        {"A-law stereo", Format(WAVE_FORMAT_ALAW, 2, 8000, 8, Le16(0)).body, true},
        {"GSM 6.10", Gsm(1, 65, 320), true},
        {"a tag of its own: the device decides", Format(0x7777, 2, 44100, 16, Le16(0)).body, true},
        {"MPEG layer-3 at 64 kbit/s", Mp3Fields(1, 22050, 8000), true},

        // Uncompressed sound whose block and byte rate disagree with its
        // channels, rate and bits: those two are worked out from the others.
        {"PCM with a block too small for the channels", FormatFields(WAVE_FORMAT_PCM, 2, 44100, 88200, 2, 16), true},
        {"PCM with a block too large for the channels", FormatFields(WAVE_FORMAT_PCM, 2, 44100, 352800, 8, 16), true},
        {"PCM with a byte rate that disagrees", FormatFields(WAVE_FORMAT_PCM, 2, 44100, 1000, 4, 16), true},
        {"PCM with a byte rate of 0", FormatFields(WAVE_FORMAT_PCM, 2, 44100, 0, 4, 16), true},
        {"float with a block for one channel of two",
         FormatFields(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 176400, 4, 32, Le16(0)), true},

        // Fields that disagree, or lie beyond what the player supports.
        {"no channels", Format(WAVE_FORMAT_PCM, 0, 22050, 16).body, false},
        {"65535 channels", Format(WAVE_FORMAT_PCM, 65535, 22050, 16).body, false},
        {"19 channels", Format(WAVE_FORMAT_PCM, 19, 22050, 16).body, false},
        {"a sample rate of 0", Format(WAVE_FORMAT_PCM, 1, 0, 16).body, false},
        {"a sample rate of 0 with a byte rate", FormatFields(WAVE_FORMAT_PCM, 1, 0, 44100, 2, 16), false},
        {"99 Hz", Format(WAVE_FORMAT_PCM, 1, 99, 8).body, false},
        {"768001 Hz", Format(WAVE_FORMAT_PCM, 1, 768001, 8).body, false},
        {"2 GHz", FormatFields(WAVE_FORMAT_PCM, 1, 2000000000, 2000000000, 1, 8), false},
        {"0 bits", FormatFields(WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 0), false},
        {"12 bits in 2 bytes", FormatFields(WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 12), false},
        {"64-bit PCM", Format(WAVE_FORMAT_PCM, 1, 22050, 64).body, false},
        {"16-bit float", Format(WAVE_FORMAT_IEEE_FLOAT, 1, 44100, 16, Le16(0)).body, false},
        {"float without channels", Format(WAVE_FORMAT_IEEE_FLOAT, 0, 44100, 32, Le16(0)).body, false},
        {"extensible without its extra bytes", Format(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 16, Le16(0)).body, false},
        {"extensible that states fewer extra bytes", Extensible(2, 44100, 16, 16, kPcmSubFormat, 10), false},
        {"extensible with no valid bits", Extensible(2, 44100, 16, 0, kPcmSubFormat), false},
        {"extensible with more valid bits than bits", Extensible(2, 44100, 16, 32, kPcmSubFormat), false},
        {"extensible without channels", Extensible(0, 44100, 16, 16, kPcmSubFormat), false},
        {"extensible float of 16 bits", Extensible(2, 44100, 16, 16, kFloatSubFormat), false},
        {"an ADPCM tag on a plain header", FormatFields(WAVE_FORMAT_ADPCM, 1, 22050, 11025, 512, 4), false},
        {"an ADPCM tag without a block",
         Format(WAVE_FORMAT_ADPCM, 1, 22050, 4, Le16(100) + std::string(100, '\x11')).body, false},
        {"MS ADPCM with no samples in a block", MsAdpcmFields(1, 22050, 512, 1012).replace(18, 2, Le16(0)), false},
        {"MS ADPCM with a block of one byte", MsAdpcmFields(1, 22050, 512, 1012).replace(12, 2, Le16(1)), false},
        {"MS ADPCM whose samples disagree with its block",
         MsAdpcmFields(1, 22050, 512, 1012).replace(18, 2, Le16(60000)), false},
        {"MS ADPCM with more coefficients than it holds", MsAdpcmFields(1, 22050, 512, 1012, 1000), false},
        {"MS ADPCM with fewer than the standard coefficients", MsAdpcmFields(1, 22050, 512, 1012, 6), false},
        {"MS ADPCM of 16 bits", MsAdpcmFields(1, 22050, 512, 1012).replace(14, 2, Le16(16)), false},
        {"MS ADPCM whose byte rate is far off", MsAdpcmFields(1, 22050, 512, 1012).replace(8, 4, Le32(22050)),
         false},
        {"IMA ADPCM with a block of nothing", ImaAdpcmFields(1, 22050, 256, 505).replace(12, 2, Le16(0)), false},
        {"IMA ADPCM whose samples disagree with its block",
         ImaAdpcmFields(1, 22050, 256, 505).replace(18, 2, Le16(5)), false},
        {"IMA ADPCM of 3 bits", ImaAdpcmFields(1, 22050, 256, 505, 3), false},
        {"mu-law of 16 bits", FormatFields(WAVE_FORMAT_MULAW, 1, 8000, 16000, 2, 16, Le16(0)), false},
        {"mu-law with a block of 3 bytes", FormatFields(WAVE_FORMAT_MULAW, 1, 8000, 8000, 3, 8, Le16(0)), false},
        {"mu-law with 300 channels", Format(WAVE_FORMAT_MULAW, 300, 8000, 8, Le16(0)).body, false},
        {"GSM 6.10 in stereo", Gsm(2, 65, 320), false},
        {"GSM 6.10 with a block of 64 bytes", Gsm(1, 64, 320), false},
        {"GSM 6.10 with no samples in a block", Gsm(1, 65, 0), false},
        {"a tag of its own without channels", Format(0x7777, 0, 44100, 16, Le16(0)).body, false},
        {"a tag of its own without a block", FormatFields(0x7777, 2, 44100, 176400, 0, 16, Le16(0)), false},
    };
}

// Whether the player hands the device the "fmt " chunk `chunk` as it reads
// it from a track file: the reader keeps what fits of it and never lets the
// extra size state more. Nothing when the file cannot be written or read.
std::optional<bool> PlayableAsRead(const std::string& chunk) {
    if (!WriteFile(L"format.wav", Riff({{"fmt ", chunk}, {"data", Sound(64)}}))) return std::nullopt;
    WaveTrack track;
    if (!track.Open(TEXT("format.wav"))) return std::nullopt;
    return IsPlayableFormat(track.Format(), track.FormatBytes());
}

TEST(WaveFormatCheck, HandsTheDeviceOnlyFormatsWhoseFieldsAgree) {
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Ready());
    for (const FormatCase& c : FormatCases()) EXPECT_EQ(PlayableAsRead(c.chunk), c.playable) << c.what;
}

struct MpegCase {
    std::string what;
    WORD tag;
    WORD channels;
    DWORD rate;
    DWORD bytesPerSecond;
    bool playable;
};

// MPEG formats (layer 3, and layers 1 and 2) at each bound of what they may
// state, from both sides, and as tracks state them. Below 8 kbit/s, the
// lowest bit rate of MPEG audio, the header belies its frames: a segment's
// bytes worked out from it are less than a frame, and the system's
// converter keeps such a chunk for ever; below 20 bytes a second at
// 22.05 kHz it divided by zero. Past the byte rate whose frame's bytes times
// the sample rate fit 32 bits its arithmetic wraps.
std::vector<MpegCase> MpegCases() {
    std::vector<MpegCase> cases;
    for (const WORD tag : {WORD{WAVE_FORMAT_MPEGLAYER3}, WORD{WAVE_FORMAT_MPEG}}) {
        const std::string kind = tag == WAVE_FORMAT_MPEGLAYER3 ? "layer 3, " : "layers 1 and 2, ";
        for (const DWORD rate : {8000u, 11025u, 22050u, 44100u, 48000u}) {
            const std::string at = std::to_string(rate) + " Hz, ";
            cases.push_back({kind + at + "999 bytes a second", tag, 1, rate, 999, false});
            cases.push_back({kind + at + "1000 bytes a second", tag, 1, rate, 1000, true});
        }
        cases.push_back({kind + "the highest byte rate whose frame fits", tag, 2, 44100, 3728270, true});
        cases.push_back({kind + "the next byte rate", tag, 2, 44100, 3728271, false});
        // The sample rates of every format, at the lowest byte rate: at
        // 768 kHz a frame of it is a byte and a half.
        cases.push_back({kind + "99 Hz", tag, 1, 99, 1000, false});
        cases.push_back({kind + "100 Hz", tag, 1, 100, 1000, true});
        cases.push_back({kind + "768 kHz", tag, 1, 768000, 1000, true});
        cases.push_back({kind + "768001 Hz", tag, 1, 768001, 1000, false});
        cases.push_back({kind + "no channels", tag, 0, 22050, 4000, false});
    }
    const WORD mp3 = WAVE_FORMAT_MPEGLAYER3;
    // Real tracks, from 8 to 320 kbit/s.
    cases.push_back({"8 kbit/s at 8 kHz", mp3, 1, 8000, 1000, true});
    cases.push_back({"32 kbit/s at 22.05 kHz", mp3, 1, 22050, 4000, true});
    cases.push_back({"128 kbit/s stereo at 44.1 kHz", mp3, 2, 44100, 16000, true});
    cases.push_back({"320 kbit/s stereo at 48 kHz", mp3, 2, 48000, 40000, true});
    // Headers that belie their frames.
    cases.push_back({"10 bytes a second at 22.05 kHz", mp3, 1, 22050, 10, false});
    cases.push_back({"19 bytes a second at 22.05 kHz", mp3, 1, 22050, 19, false});
    cases.push_back({"20 bytes a second at 22.05 kHz", mp3, 1, 22050, 20, false});
    cases.push_back({"100 bytes a second at 22.05 kHz", mp3, 1, 22050, 100, false});
    cases.push_back({"200 bytes a second at 44.1 kHz", mp3, 1, 44100, 200, false});
    return cases;
}

TEST(WaveFormatCheck, TakesMpegFormatsFromTheLowestBitRateToTheLargestFrame) {
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Ready());
    for (const MpegCase& c : MpegCases()) {
        EXPECT_EQ(PlayableAsRead(Mp3Fields(c.channels, c.rate, c.bytesPerSecond, c.tag)), c.playable) << c.what;
    }
}

// What the device is handed: for uncompressed sound the block and the byte
// rate that follow from the channels, the rate and the bits, whatever the
// file states; for other kinds, and for fields that describe no sound, what
// the file states.
TEST(WaveFormatCheck, HandsTheDeviceTheBlockAndByteRateThatUncompressedSoundHas) {
    struct Case {
        const char* what;
        std::string chunk;
        WORD blockAlign;
        DWORD bytesPerSecond;
    };
    const Case cases[] = {
        {"16-bit mono PCM whose byte rate is off by one", FormatFields(WAVE_FORMAT_PCM, 1, 22050, 44101, 2, 16), 2,
         44100},
        {"16-bit stereo PCM with a block of 3 and no byte rate", FormatFields(WAVE_FORMAT_PCM, 2, 44100, 0, 3, 16), 4,
         176400},
        {"8-bit mono PCM stating the fields of 16 bits", FormatFields(WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 8), 1,
         8000},
        {"32-bit float stereo with the block of one channel",
         FormatFields(WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 176400, 4, 32, Le16(0)), 8, 352800},
        {"extensible 24 bits in 32, stereo, with the fields of 24",
         FormatFields(WAVE_FORMAT_EXTENSIBLE, 2, 44100, 264600, 6, 32, Le16(22) + Le16(24) + Le32(3) + kPcmSubFormat),
         8, 352800},
        {"PCM without channels", FormatFields(WAVE_FORMAT_PCM, 0, 22050, 44100, 2, 16), 2, 44100},
        {"PCM of 12 bits", FormatFields(WAVE_FORMAT_PCM, 1, 22050, 44101, 2, 12), 2, 44101},
        {"PCM at 0 Hz", FormatFields(WAVE_FORMAT_PCM, 1, 0, 44100, 2, 16), 2, 44100},
        {"mu-law, whose byte rate is off by one", FormatFields(WAVE_FORMAT_MULAW, 1, 8000, 8001, 1, 8, Le16(0)), 1,
         8001},
        {"a tag of its own", FormatFields(0x7777, 2, 44100, 12345, 7, 16, Le16(0)), 7, 12345},
    };
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Ready());
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(L"format.wav", Riff({{"fmt ", c.chunk}, {"data", Sound(64)}}))) << c.what;
        WaveTrack track;
        ASSERT_TRUE(track.Open(TEXT("format.wav"))) << c.what;
        EXPECT_EQ(track.Format().nBlockAlign, c.blockAlign) << c.what;
        EXPECT_EQ(track.Format().nAvgBytesPerSec, c.bytesPerSecond) << c.what;
    }
}

// Every format that sox writes, as the player reads it from the file.
TEST(WaveFormatCheck, TakesEveryFormatThatSoxWrites) {
    ScratchFolder scratch;
    const std::string folder = std::string(QUILLORAS_BUILD_DIR) + "/wav-fixtures/";
    for (const char* name : {"u8-mono.wav", "u8-stereo.wav", "s16-mono.wav", "s16-stereo.wav", "s24-stereo.wav",
                             "s24-stereo-plain.wav", "s24-mono.wav", "s32-stereo.wav", "f32-mono.wav", "f32-stereo.wav",
                             "ms-adpcm.wav", "ima-adpcm.wav", "mu-law.wav", "gsm.wav"}) {
        ASSERT_TRUE(CopyFileW(e2e::DosPathFromUnix(folder + name).c_str(), L"track.wav", FALSE)) << name;
        WaveTrack track;
        ASSERT_TRUE(track.Open(TEXT("track.wav"))) << name;
        EXPECT_TRUE(IsPlayableFormat(track.Format(), track.FormatBytes())) << name;
    }
}

TEST(WaveFormatCheck, TellsAFormatTheDeviceRefusesFromAFaultOfTheDevice) {
    struct Case {
        MMRESULT result;
        bool format;
    };
    const Case cases[] = {
        {WAVERR_BADFORMAT, true},     {MMSYSERR_INVALPARAM, true}, {MMSYSERR_BADDEVICEID, false},
        {MMSYSERR_NODRIVER, false},   {MMSYSERR_ALLOCATED, false}, {MMSYSERR_NOMEM, false},
        {MMSYSERR_NOTENABLED, false}, {MMSYSERR_ERROR, false},     {WAVERR_SYNC, false},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenRefusedTheFormat(c.result), c.format) << c.result;
}

}  // namespace
