// Devices that take their time and devices that keep what they are given. A
// device is waited for however late it gives its chunks back, so the book is
// heard whole on a device that wakes late or plays slowly; only a stop cuts
// the sound short. A device that keeps its chunks even when told to drop
// them is given up into a list that closes it once they do come back, and
// that leaves it, its chunks and their ring alone for as long as it may
// still use them, after the player has gone too.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/Wait.h"
#include "tests/unit/PlaybackFixture.h"

namespace {

using namespace wavefiles;

// Far shorter than any wait below: a rule that timed the device without a
// stop would cut every one of these playbacks short.
const DWORD kTestDropAllowanceMs = 50;

// A device, or a codec behind it, that plays the chunks it is given only at
// a time of its own: the probe keeps each chunk from the system and hands it
// on, in the order written, when the device would have played it.
// - WakesLate: once the device wakes, `ms` after its first chunk came;
// - AtItsOwnPace: each chunk once the one before it is over, and then only
//   after its own length, so that it comes back when it has been heard;
// - WhenLetThrough: when the test says so; told to drop its chunks, it gives
//   them back at once when `givesBackWhenDropped`, else keeps them.
// Once let through, it holds no later chunk.
class HoldingDevice : public CountingProbe {
public:
    enum class Plays { WakesLate, AtItsOwnPace, WhenLetThrough };
    HoldingDevice(Plays plays, DWORD ms = 0, unsigned bytesPerSecond = 0, bool givesBackWhenDropped = false)
        : plays(plays), lateMs(ms), bytesPerSecond(bytesPerSecond), givesBackWhenDropped(givesBackWhenDropped) {
        if (plays != Plays::WhenLetThrough) handingOn = std::thread([this] { HandOnInTime(); });
    }
    ~HoldingDevice() override {
        {
            std::lock_guard<std::mutex> guard(mutex);
            ending = true;
        }
        changed.notify_all();
        if (handingOn.joinable()) handingOn.join();
    }

    bool Withholds(HWAVEOUT device, WAVEHDR& header) override {
        {
            std::lock_guard<std::mutex> guard(mutex);
            if (!holding) return false;
            if (firstCame == 0) firstCame = GetTickCount64();
            held.push_back({device, &header});
            everHeld.push_back({device, &header});
        }
        changed.notify_all();
        return true;
    }
    MMRESULT Before(WaveOutCall call) override {
        if (call == WaveOutCall::Reset && givesBackWhenDropped) LetThrough(true);
        return CountingProbe::Before(call);
    }
    // Later chunks reach the system at once; those held so far reach it
    // now when `handOnHeld`, else never.
    void LetThrough(bool handOnHeld) {
        std::lock_guard<std::mutex> guard(mutex);
        holding = false;
        while (handOnHeld && !held.empty()) HandOnFirst();
        held.clear();
    }
    size_t HeldInAll() {
        std::lock_guard<std::mutex> guard(mutex);
        return everHeld.size();
    }
    // How long after its first chunk the device played one.
    ULONGLONG LateBy() {
        std::lock_guard<std::mutex> guard(mutex);
        return firstHandedOn - firstCame;
    }
    // Whether the system's device has given back every chunk that was held.
    bool AllHeldDone() {
        std::lock_guard<std::mutex> guard(mutex);
        for (const Held& h : everHeld)
            if (!(h.header->dwFlags & WHDR_DONE)) return false;
        return true;
    }
    HWAVEOUT HeldDevice() {
        std::lock_guard<std::mutex> guard(mutex);
        return everHeld.empty() ? nullptr : everHeld.front().device;
    }
    // The headers held: the test closes a device that was given up with them.
    std::vector<WAVEHDR*> HeldHeaders() {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<WAVEHDR*> headers;
        for (const Held& h : everHeld) headers.push_back(h.header);
        return headers;
    }

private:
    struct Held {
        HWAVEOUT device;
        WAVEHDR* header;
    };

    // Under the mutex.
    void HandOnFirst() {
        const Held h = held.front();
        held.pop_front();
        if (firstHandedOn == 0) firstHandedOn = GetTickCount64();
        EXPECT_EQ(waveOutWrite(h.device, h.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }

    void HandOnInTime() {
        std::unique_lock<std::mutex> guard(mutex);
        ULONGLONG previousOver = 0;
        for (;;) {
            changed.wait(guard, [&] { return ending || !held.empty(); });
            if (ending) return;
            ULONGLONG due = GetTickCount64();
            if (plays == Plays::WakesLate) {
                due = std::max(due, firstCame + lateMs);
            } else {
                due = std::max(due, previousOver) + held.front().header->dwBufferLength * 1000ull / bytesPerSecond;
                previousOver = due;
            }
            for (ULONGLONG now = GetTickCount64(); !ending && now < due; now = GetTickCount64())
                changed.wait_for(guard, std::chrono::milliseconds(due - now));
            if (ending) return;
            HandOnFirst();
        }
    }

    const Plays plays;
    const DWORD lateMs;
    const unsigned bytesPerSecond;
    const bool givesBackWhenDropped;
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = true;
    bool ending = false;
    std::deque<Held> held;
    std::vector<Held> everHeld;
    ULONGLONG firstCame = 0;
    ULONGLONG firstHandedOn = 0;
    std::thread handingOn;
};

// 16-bit mono 22.05 kHz: 44.1 bytes a millisecond; a chunk of 10000 bytes
// lasts 227 ms, far beyond the tests' drop allowance.
const unsigned kMonoBytesPerSecond = 44100;
const e2e::DeviceSilence kMonoSilence{2, '\0'};

std::string MonoTrack(const std::string& data) { return Riff({Format(WAVE_FORMAT_PCM, 1, 22050, 16), {"data", data}}); }

// A device that wakes late, or plays every chunk for as long as it lasts,
// gives each chunk back long after the allowance that a stopped device has:
// without a stop it is waited for, never told to drop anything, and the
// playback is heard whole, each segment lit from the byte its sound begins
// at to the byte it ends at.
TEST_F(Playback, ADeviceThatGivesItsChunksBackLateIsHeardWhole) {
    struct Case {
        const char* what;
        HoldingDevice::Plays plays;
        DWORD lateMs;
    };
    const Case cases[] = {
        {"a device that wakes a second late", HoldingDevice::Plays::WakesLate, 1000},
        {"a device that plays each chunk for its length", HoldingDevice::Plays::AtItsOwnPace, 0},
    };
    const std::string sound = Sound(88200);  // 2 s
    AddTrack(L"a.wav", MonoTrack(sound));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(e2e::audio::Reset());
        HoldingDevice late(c.plays, c.lateMs, kMonoBytesPerSecond);
        SetWaveOutProbe(&late);
        PlacedReportsHost lateHost({{L"a.wav", 0, 500}, {L"a.wav", 600, 900}}, late);
        unsigned playback = 0;
        {
            SegmentAudioPlayer latePlayer(&lateHost);
            latePlayer.SetDropAllowance(kTestDropAllowanceMs);
            playback = latePlayer.Play(0);
            ASSERT_NE(playback, 0u);
            EXPECT_TRUE(latePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << "the playback did not end";
        }
        SetWaveOutProbe(&probe);
        if (c.plays == HoldingDevice::Plays::WakesLate) {
            EXPECT_GE(late.LateBy(), c.lateMs) << "the device was not late";
        }
        // Segment 0 is bytes 0 to 22050 (chunks of 10000 and 12050), the gap
        // on to 26460, segment 1 on to 39690.
        EXPECT_EQ(lateHost.Placed(), (std::vector<std::string>{"S0@0", "F0@22050", "S1@26460", "F1@39690"}));
        EXPECT_EQ(lateHost.AllReports().back(), (Report{'E', -1, playback})) << "the playback did not end by itself";
        EXPECT_EQ(late.Calls(WaveOutCall::Reset), 0u) << "a device that works was told to drop its chunks";
        const auto streams = Captured(39690);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_TRUE(HeardBytes(streams[0], sound.substr(0, 39690), kMonoSilence));
        ExpectDeviceClosedAsOftenAsOpened(late);
    }
}

// Without a stop, a device that keeps its chunks is waited for: nothing is
// dropped and the segment stays lit, as for a device that is only late. A
// stop has it drop them at once. One that gives them back then is closed
// as ever; one that keeps them even then is given up after the drop
// allowance, so that the next right click plays afresh on a new device, and
// it is closed once its chunks do come back, or left open with them. A
// chunk it holds is never taken back from it.
TEST_F(Playback, ADeviceThatKeepsItsChunksIsWaitedForUntilAStopThenGivenUp) {
    struct Case {
        const char* what;
        bool givesBackWhenDropped;
        bool givesBackLater;
    };
    const Case cases[] = {
        {"given back when told to drop them", true, false},
        {"kept when told to drop them, given back before the next playback", false, true},
        {"kept for good", false, false},
    };
    const std::string next = Sound(200000, 7);
    AddTrack(L"a.wav", StereoTrack(Sound(800000, 8)));
    AddTrack(L"b.wav", StereoTrack(next));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(e2e::audio::Reset());
        HoldingDevice keeping(HoldingDevice::Plays::WhenLetThrough, 0, 0, c.givesBackWhenDropped);
        SetWaveOutProbe(&keeping);
        RecordingHost caseHost({{L"a.wav", 0, 4000}, {L"b.wav", 100, 1000}});
        unsigned first = 0, second = 0;
        {
            SegmentAudioPlayer casePlayer(&caseHost);
            casePlayer.SetDropAllowance(kTestDropAllowanceMs);
            first = casePlayer.Play(0);
            ASSERT_NE(first, 0u);
            ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.HeldInAll() == 4; }, 10000)) << "the ring was not filled";
            EXPECT_FALSE(casePlayer.WaitUntilIdle(20 * kTestDropAllowanceMs)) << "the playback did not wait";
            EXPECT_EQ(keeping.Calls(WaveOutCall::Reset), 0u) << "told to drop its chunks without a stop";
            EXPECT_EQ(KindsOf(caseHost.ReportsOf(first)), "S") << "the segment is no longer lit";
            casePlayer.RequestStop();
            EXPECT_TRUE(casePlayer.WaitUntilIdle(20 * kTestDropAllowanceMs)) << "the stop did not end the wait";
            EXPECT_EQ(keeping.HeldInAll(), 4u) << "written on past a full ring";
            keeping.LetThrough(c.givesBackLater);
            if (c.givesBackLater) {
                ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.AllHeldDone(); }, 10000));
            }
            second = casePlayer.Play(1);
            ASSERT_NE(second, 0u);
            EXPECT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << "the next playback did not end";
        }
        SetWaveOutProbe(&probe);
        EXPECT_EQ(KindsOf(caseHost.ReportsOf(first)), "S");
        EXPECT_EQ(caseHost.ReportsOf(second),
                  (std::vector<Report>{{'S', 1, second}, {'F', 1, second}, {'E', -1, second}}));
        EXPECT_EQ(caseHost.Missing(), 0);
        EXPECT_EQ(keeping.Succeeded(WaveOutCall::Reset), 1u) << "the stop did not have the device drop its chunks";
        const bool keptForGood = !c.givesBackWhenDropped && !c.givesBackLater;
        EXPECT_EQ(keeping.Succeeded(WaveOutCall::Prepare) - keeping.Succeeded(WaveOutCall::Unprepare),
                  keptForGood ? 4u : 0u)
            << "chunks given back were not let go, or chunks kept by the device were taken from it";
        EXPECT_EQ(keeping.Calls(WaveOutCall::Unprepare), keeping.Succeeded(WaveOutCall::Unprepare))
            << "a chunk was taken back that the device still held";
        EXPECT_EQ(keeping.Succeeded(WaveOutCall::Open) - keeping.Succeeded(WaveOutCall::Close), keptForGood ? 1u : 0u)
            << "a device was closed while it held chunks, or one that gave them back was left open";
        const auto streams = e2e::audio::Streams();
        ASSERT_FALSE(streams.empty());
        EXPECT_TRUE(HeardBytes(streams.back(), next.substr(Byte(100), Byte(1000) - Byte(100)), kStereoSilence))
            << "the next playback's sound";
        if (keptForGood) {
            EXPECT_EQ(waveOutClose(keeping.HeldDevice()), MMSYSERR_NOERROR);
        }
    }
}

// The program may end while a device that was given up still holds its
// chunks. The device may then play them and call back: the player and its
// lock have gone, but the chunks, their headers and the ring they lie in
// are still there for it, and the device was not closed under them. Memory
// that a freed chunk or ring would have gone back to is taken and written
// over first, so that a chunk freed under the device would be heard as
// other sound, or its header be garbage to the device.
TEST_F(Playback, ADeviceGivenUpMayCallBackAfterThePlayerHasGone) {
    const std::string sound = Sound(800000, 9);
    AddTrack(L"a.wav", StereoTrack(sound));
    HoldingDevice keeping(HoldingDevice::Plays::WhenLetThrough);
    SetWaveOutProbe(&keeping);
    RecordingHost caseHost({{L"a.wav", 0, 4000}});
    {
        SegmentAudioPlayer casePlayer(&caseHost);
        casePlayer.SetDropAllowance(kTestDropAllowanceMs);
        ASSERT_NE(casePlayer.Play(0), 0u);
        ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.HeldInAll() == 4; }, 10000));
        casePlayer.RequestStop();
        ASSERT_TRUE(casePlayer.WaitUntilIdle(20 * kTestDropAllowanceMs));
    }
    SetWaveOutProbe(&probe);
    EXPECT_EQ(keeping.Succeeded(WaveOutCall::Close), 0u) << "the given-up device was closed while it held chunks";
    std::vector<std::unique_ptr<char[]>> taken;
    for (size_t size : {size_t{10000}, sizeof(SlotRing), sizeof(SlotRing) + 64}) {
        for (int k = 0; k < 16; ++k) {
            taken.emplace_back(new char[size]);
            std::fill(taken.back().get(), taken.back().get() + size, '\x55');
        }
    }
    keeping.LetThrough(true);
    ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.AllHeldDone(); }, 10000)) << "the held chunks never came back";
    const auto streams = Captured(40000);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(HeardBytes(streams[0], sound.substr(0, 40000), kStereoSilence))
        << "the chunks the device held were not the track's any more";
    for (WAVEHDR* header : keeping.HeldHeaders())
        EXPECT_EQ(waveOutUnprepareHeader(keeping.HeldDevice(), header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(keeping.HeldDevice()), MMSYSERR_NOERROR);
}

}  // namespace
