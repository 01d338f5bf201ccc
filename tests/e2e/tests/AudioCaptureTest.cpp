// Sound that a program plays through the wave mapper reaches the test's
// capture files byte for byte, one file per opening of the device.
#include "../harness/AudioCapture.h"
#include "../harness/ChildProcess.h"
#include "../support/TestSupport.h"
#include "../tools/TonePattern.h"

namespace e2e {
namespace {

class AudioCaptureTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio::Reset()); }

    // Runs the tone player to its end; its exit code.
    DWORD Play(int buffers) {
        ChildProcess player;
        if (!player.Start(HarnessFile(L"e2e_toneplayer.exe"), std::to_wstring(buffers), folder.Path())) return 999;
        const auto code = player.WaitForExit(20000);
        return code ? *code : 998;
    }

    static std::string Tone(int buffers) {
        std::string bytes;
        for (int b = 0; b < buffers; ++b) bytes += tone::BufferBytes(b);
        return bytes;
    }

    WorkFolder folder{CurrentTestName()};
};

TEST_F(AudioCaptureTest, CapturesExactlyTheBytesPlayed) {
    ASSERT_EQ(Play(2), 0u);
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0].size(), 2u * tone::kSamplesPerBuffer * 2);  // 1 s of 22.05 kHz mono 16-bit
    EXPECT_TRUE(streams[0] == Tone(2)) << "the captured bytes differ from the played ones";
}

TEST_F(AudioCaptureTest, KeepsEachOpeningOfTheDeviceApartAndInOrder) {
    ASSERT_EQ(Play(1), 0u);
    ASSERT_EQ(Play(3), 0u);
    const auto streams = audio::Streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(streams[0] == Tone(1));
    EXPECT_TRUE(streams[1] == Tone(3));
    EXPECT_TRUE(audio::AllBytes() == Tone(1) + Tone(3));
    EXPECT_TRUE(audio::WaitForBytes(Tone(4).size(), 0));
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
