// Reading aloud through a sound device that starts late: it takes the first
// bytes of a playback at once, then plays nothing and gives no chunk back
// for seconds (ctest runs this program through tests/e2e/tools/late_device.py,
// which holds each opening of the device so long), and then plays at about
// real time. A device that is merely late is no broken one: the user who
// right-clicks must see the segment lit all the while, hear it whole once the
// device wakes, and find the reader answering the next right click.
//
// Once woken, the device plays only the first part of the segment and then
// stops until the test lets it go on (the driver's pause): the segment is
// then known to be partly heard and not yet over for as long as the test
// looks, so no screenshot has to come within a moment of the waking.
#include "../harness/AudioCapture.h"
#include "../harness/LateDevice.h"
#include "../harness/SettingsFile.h"
#include "../harness/Wait.h"
#include "../support/TestSupport.h"
#include "PageSpots.h"
#include "SpokenTracks.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace e2e {
namespace {

// The table's last segment, a short one (with the rest of its track after
// it, some 1.3 s of sound): it ends the book's last line.
const int kLastSegment = 7713;
const int kItsTrack = 32;
// Beyond the end: the page opens at the book's last row.
const int kBeyondTheEnd = 100000000;
// How long a right click may take to reach the device, one that holds its
// bytes may take beyond its delay to wake, and one that has woken may take to
// play the segment and close: only a stuck one takes longer.
const DWORD kStuckMs = 20000;

class LateSoundDevice : public ReaderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(late::Reset());
        ASSERT_TRUE(folder.AddSampleText());
        ASSERT_TRUE(folder.AddTrack(kItsTrack));
        auto wave = ReadWaveFile(folder.File(TrackFileName(kItsTrack)));
        ASSERT_TRUE(wave.has_value());
        track = std::move(*wave);
        ASSERT_TRUE(settings::SaveScrollOffset(kBeyondTheEnd));
        ASSERT_TRUE(reader.StartReader(GetParam(), folder));
    }

    // A device left stopped by a test that ended on the way would keep the
    // reader from closing.
    void TearDown() override {
        for (size_t index = 0;; ++index) {
            const late::Opening opening = late::OpeningRecord(index);
            if (!opening.firstBytesMs) break;
            if (opening.pausedMs && !opening.resumedMs) (void)late::LetGoOn(index);
        }
        ReaderTest::TearDown();
    }

    std::vector<const spoken::Track*> Tracks() const {
        std::vector<const spoken::Track*> tracks(kItsTrack + 1, nullptr);
        tracks[kItsTrack] = &track;
        return tracks;
    }
    // What a playback from the clicked segment sends to the device.
    std::vector<spoken::Piece> Pieces() const { return spoken::PlaybackPieces(kLastSegment, kLastSegment, Tracks()); }
    std::string ExpectedSound() const {
        const auto streams = spoken::StreamsOf(Pieces(), Tracks());
        return streams.size() == 1 ? streams[0] : std::string();
    }

    // Waits for the `index`th opening's record to hold what `has` asks for.
    late::Opening WaitForOpening(size_t index, bool (*has)(const late::Opening&), DWORD timeoutMs) {
        late::Opening opening;
        WaitUntil(
            [&] {
                opening = late::OpeningRecord(index);
                return has(opening);
            },
            timeoutMs, 20);
        return opening;
    }

    spoken::Track track;
};

// Two playbacks in a row, each through a device that holds its bytes: the
// second shows that the reader answers a right click again after the first.
TEST_P(LateSoundDevice, TheSegmentStaysLitUntilHeardWholeAndTheNextClickPlaysAgain) {
    const auto delayMs = late::DelayMs();
    const auto pauseAfterMs = late::PauseAfterMs();
    ASSERT_TRUE(delayMs.has_value() && pauseAfterMs.has_value());
    const std::string expected = ExpectedSound();
    ASSERT_FALSE(expected.empty());
    const unsigned bytesPerSecond = track.avgBytes;
    // The device stops while the segment is heard, not after it.
    ASSERT_GT(*pauseAfterMs, 0u) << "the device must stop once woken: run through ctest";
    ASSERT_LT(static_cast<size_t>(*pauseAfterMs) * bytesPerSecond / 1000, spoken::BytesThrough(Pieces(), kLastSegment))
        << "the device would stop only after the segment";
    const Image before = reader.Screenshot();
    const auto rows = spots::Rows(before);
    ASSERT_FALSE(rows.empty() || rows.front().words.empty());
    const POINT word = spots::Middle(rows.front().words.back());
    const RECT aroundTheWord{word.x - 20, word.y - 12, word.x + 20, word.y + 12};
    const auto litNow = [&] { return spots::Lit(reader.Screenshot(), aroundTheWord) > 0; };

    for (size_t playback = 0; playback < 2; ++playback) {
        SCOPED_TRACE(playback == 0 ? "the first playback" : "the playback of the next right click");
        const long long clickedMs = late::NowMs();
        ASSERT_TRUE(reader.RightClick(word));
        // Green from here until the device has been let go on: however late a
        // screenshot comes, it must find it so.
        EXPECT_TRUE(WaitUntil(litNow, kStuckMs)) << "the clicked segment does not turn green";

        const late::Opening held = WaitForOpening(
            playback, [](const late::Opening& o) { return o.firstBytesMs.has_value(); }, kStuckMs);
        ASSERT_TRUE(held.firstBytesMs.has_value()) << "the device got no bytes";
        // Half a second before the device wakes, the player has waited far
        // longer than a chunk's sound.
        const long long beforeWaking = *held.firstBytesMs + *delayMs - 500;
        while (late::NowMs() < beforeWaking) Sleep(20);
        EXPECT_TRUE(litNow()) << "the segment went black while the device was still waking";

        const late::Opening woken = WaitForOpening(
            playback, [](const late::Opening& o) { return o.pausedMs.has_value(); }, *delayMs + kStuckMs);
        ASSERT_TRUE(woken.drainingMs.has_value()) << "the device never began to play";
        ASSERT_TRUE(woken.pausedMs.has_value()) << "the device never played the first part of the segment";
        EXPECT_TRUE(litNow()) << "the segment is not green once the device has woken and played " << *pauseAfterMs
                              << " ms of it";
        ASSERT_TRUE(late::LetGoOn(playback));

        const late::Opening played = WaitForOpening(
            playback, [](const late::Opening& o) { return o.closedMs.has_value(); }, kStuckMs);
        ASSERT_TRUE(played.closedMs.has_value()) << "the device was never closed";
        // The segment's end reaches the window before the device is closed,
        // but how long before depends on the driver: the screenshot waits
        // until the reader has handled what it was sent.
        ASSERT_TRUE(reader.WaitIdle()) << "the reader does not answer after the sound has ended";
        const Image after = reader.Screenshot();
        const auto streams = audio::Streams();
        ASSERT_EQ(streams.size(), playback + 1) << "not one opening of the device per playback";
        const std::string& heard = streams[playback];
        EXPECT_GE(heard.size(), expected.size())
            << "only " << heard.size() * 1000 / bytesPerSecond << " ms of the segment's "
            << expected.size() * 1000 / bytesPerSecond << " ms were heard";
        const auto mismatch = SoundMismatch(heard, expected, SilenceOf(track));
        EXPECT_FALSE(mismatch.has_value()) << "the captured sound parts from the clicked segment's bytes at its byte "
                                           << *mismatch << " of " << heard.size();
        EXPECT_EQ(spots::Lit(after), 0) << "still green after the sound has ended";
        EXPECT_TRUE(after == before) << "the page is not as it was before the right click";

        std::printf("right click to first sound: %lld ms (%ls, %s; the device held its first bytes for %lld ms)\n",
                    *woken.drainingMs - clickedMs, VariantName(GetParam()),
                    playback == 0 ? "first playback" : "next playback", *woken.drainingMs - *held.firstBytesMs);
        std::fflush(stdout);
    }
}

E2E_FOR_BOTH_VARIANTS(LateSoundDevice);

}  // namespace
}  // namespace e2e
