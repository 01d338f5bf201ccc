// Sound that a program plays through the wave mapper reaches the test's
// capture files byte for byte, one file per opening of the device. The only
// bytes the device adds are the silence it fills in while it runs dry: after
// a player's last buffer until the player closes it, and wherever a player
// (or its process, under load) is late with the next buffer.
#include "../harness/AudioCapture.h"
#include "../harness/ChildProcess.h"
#include "../harness/WaveFile.h"
#include "../support/TestSupport.h"
#include "../tools/TonePattern.h"

namespace e2e {
namespace {

// How a player feeds the device: all its buffers at once and closes it as
// soon as they are done, or each buffer only once the one before is done
// and the device has run dry for a while, and closes it as late.
struct Feeding {
    const char* name;
    int pauseMs;
};
const Feeding kAtOnce{"AtOnce", 0};
const Feeding kLate{"Late", 200};

// The tone is 16-bit mono: a frame is one sample of two bytes.
const DeviceSilence kToneSilence{2, '\0'};

void PrintTo(const Feeding& feeding, std::ostream* out) { *out << feeding.name; }

class AudioCaptureTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio::Reset()); }

    // Runs the tone player to its end; its exit code.
    DWORD Play(int buffers, const Feeding& feeding = kAtOnce) {
        ChildProcess player;
        const std::wstring arguments = std::to_wstring(buffers) + L" " + std::to_wstring(feeding.pauseMs);
        if (!player.Start(HarnessFile(L"e2e_toneplayer.exe"), arguments, folder.Path())) return 999;
        const auto code = player.WaitForExit(20000);
        return code ? *code : 998;
    }

    static std::string Tone(int buffers) {
        std::string bytes;
        for (int b = 0; b < buffers; ++b) bytes += tone::BufferBytes(b);
        return bytes;
    }

    // Every byte of the tone in order, and nothing else but silence.
    static testing::AssertionResult HoldsTone(const std::string& captured, int buffers) {
        const std::string tone = Tone(buffers);
        const auto mismatch = SoundMismatch(captured, tone, kToneSilence);
        if (!mismatch) return testing::AssertionSuccess();
        return testing::AssertionFailure() << captured.size() << " bytes captured for a tone of " << tone.size()
                                           << ", parting from it at captured byte " << *mismatch;
    }

    WorkFolder folder{CurrentTestName()};
};

class AudioCaptureFed : public AudioCaptureTest, public testing::WithParamInterface<Feeding> {};

TEST_P(AudioCaptureFed, CapturesThePlayedBytesUnchanged) {
    ASSERT_EQ(Play(2, GetParam()), 0u);
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(HoldsTone(streams[0], 2));  // 1 s of 22.05 kHz mono 16-bit, as played
}

TEST_P(AudioCaptureFed, KeepsEachOpeningOfTheDeviceApartAndInOrder) {
    ASSERT_EQ(Play(1, GetParam()), 0u);
    ASSERT_EQ(Play(3, GetParam()), 0u);
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(HoldsTone(streams[0], 1));
    EXPECT_TRUE(HoldsTone(streams[1], 3));
    EXPECT_FALSE(SoundMismatch(audio::AllBytes(), Tone(1) + Tone(3), kToneSilence).has_value());
    EXPECT_TRUE(audio::WaitForBytes(Tone(4).size(), 0));
}

INSTANTIATE_TEST_SUITE_P(Feedings, AudioCaptureFed, testing::Values(kAtOnce, kLate),
                         [](const testing::TestParamInfo<Feeding>& info) { return std::string(info.param.name); });

// Why the comparisons let silence pass: a device left without sound fills
// it in, in whole frames, so a player that is late adds silence to what it
// played.
TEST_F(AudioCaptureTest, ADeviceThatRunsDryFillsInSilence) {
    ASSERT_EQ(Play(1, kLate), 0u);
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GT(streams[0].size(), Tone(1).size()) << "no silence was filled in";
    EXPECT_TRUE(HoldsTone(streams[0], 1));
}

TEST_F(AudioCaptureTest, ResetLeavesNothingCaptured) {
    ASSERT_EQ(Play(1), 0u);
    ASSERT_EQ(Play(1), 0u);
    ASSERT_EQ(audio::Streams().size(), 2u);
    ASSERT_TRUE(audio::Reset());
    EXPECT_TRUE(audio::Streams().empty());
    EXPECT_FALSE(audio::WaitForBytes(1, 50));
    ASSERT_EQ(Play(1), 0u);
    EXPECT_EQ(audio::Streams().size(), 1u);  // numbering starts over
}

}  // namespace
}  // namespace e2e
