// Devices that take their time and devices that keep what they are given. A
// device is waited for however late it gives its chunks back, so the book is
// heard whole on a device that wakes late or plays slowly; only a stop cuts
// the sound short. A device that keeps its chunks even when told to drop
// them is given up into a list that closes it once they do come back, frees
// its ring once it can no longer call back, and leaves it, its chunks and
// their ring alone for as long as it may still use them, after the player
// has gone too.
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
#include "tests/unit/FreedBlock.h"
#include "tests/unit/PlaybackFixture.h"

namespace {

using namespace wavefiles;

// Far shorter than any wait below: a rule that timed the device without a
// stop would cut every one of these playbacks short.
const DWORD kTestDropAllowanceMs = 50;

// How long a device here stays quiet without a stop: longer than a chunk's
// sound (227 ms at most here) and the player's own drop allowance of 1.5 s
// together, so that no fixed grace for a device that was not stopped, even
// one as long as a stopped device gets, would wait it out.
const DWORD kLongQuietMs = 2500;

// A device, or a codec behind it, that plays the chunks it is given only at
// a time of its own: the probe keeps each chunk from the system and hands it
// on, in the order written, when the device would have played it.
// - WakesLate: once the device wakes, `ms` after its first chunk came;
// - AtItsOwnPace: each chunk once the one before it is over, and then only
//   after its own length, so that it comes back when it has been heard;
// - WhenLetThrough: when the test says so; told to drop its chunks, it gives
//   them back `givesBackAfterDropMs` later (at once for 0), or keeps them.
// Once let through, it holds no later chunk.
//
// Standing between the devices and the player's callback, it can also hold
// back the notice that a device sends when it is closed, which a system may
// send late, until the test delivers it.
class HoldingDevice : public CountingProbe {
public:
    enum class Plays { WakesLate, AtItsOwnPace, WhenLetThrough };
    static constexpr DWORD kKeepsThem = INFINITE;
    HoldingDevice(Plays plays, DWORD ms = 0, unsigned bytesPerSecond = 0, DWORD givesBackAfterDropMs = kKeepsThem)
        : plays(plays), lateMs(ms), bytesPerSecond(bytesPerSecond), givesBackAfterDropMs(givesBackAfterDropMs) {
        if (plays != Plays::WhenLetThrough) handingOn = std::thread([this] { HandOnInTime(); });
    }
    ~HoldingDevice() override {
        {
            std::lock_guard<std::mutex> guard(mutex);
            ending = true;
        }
        changed.notify_all();
        if (handingOn.joinable()) handingOn.join();
        if (givingBack.joinable()) givingBack.join();
    }

    // From now on each device opened calls back through the probe, which
    // must then outlive every device opened: the test closes them all.
    void StandBetweenCallbacks() {
        std::lock_guard<std::mutex> guard(mutex);
        between = true;
    }
    void Opening(DWORD_PTR& callback, DWORD_PTR& instance) override {
        std::lock_guard<std::mutex> guard(mutex);
        if (!between) return;
        opened.push_back(std::make_unique<Opened>(Opened{this, callback, instance}));
        callback = reinterpret_cast<DWORD_PTR>(&Between);
        instance = reinterpret_cast<DWORD_PTR>(opened.back().get());
    }
    // The instance that the player opened its `n`th device (from 0) with.
    DWORD_PTR InstanceOpenedWith(size_t n) {
        std::lock_guard<std::mutex> guard(mutex);
        return n < opened.size() ? opened[n]->instance : 0;
    }
    // Holds back the close's notice of `device` until DeliverCloseNotices.
    void HoldCloseNoticeOf(HWAVEOUT device) {
        std::lock_guard<std::mutex> guard(mutex);
        closeNoticeHeldOf = device;
    }
    bool CloseNoticeHeld() {
        std::lock_guard<std::mutex> guard(mutex);
        return !heldNotices.empty();
    }
    void DeliverCloseNotices() {
        std::vector<HeldNotice> notices;
        {
            std::lock_guard<std::mutex> guard(mutex);
            notices.swap(heldNotices);
            closeNoticeHeldOf = nullptr;
        }
        for (const HeldNotice& n : notices) n.to->Deliver(n.device, WOM_CLOSE, 0, 0);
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
        if (call == WaveOutCall::Reset && givesBackAfterDropMs == 0) LetThrough(true);
        if (call == WaveOutCall::Reset && givesBackAfterDropMs != 0 && givesBackAfterDropMs != kKeepsThem &&
            !givingBack.joinable()) {
            givingBack = std::thread([this] {
                Sleep(givesBackAfterDropMs);
                LetThrough(true);
            });
        }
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
    // The chunks held so far of `device` alone reach the system now; the
    // device goes on holding the rest.
    void LetThroughHeldOf(HWAVEOUT device) {
        std::lock_guard<std::mutex> guard(mutex);
        std::deque<Held> others;
        while (!held.empty()) {
            if (held.front().device == device) {
                HandOnFirst();
            } else {
                others.push_back(held.front());
                held.pop_front();
            }
        }
        held.swap(others);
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
    // What the player opened a device with, which the device calls back
    // through Between.
    struct Opened {
        HoldingDevice* holder;
        DWORD_PTR callback;
        DWORD_PTR instance;
        void Deliver(HWAVEOUT device, UINT message, DWORD_PTR parameter1, DWORD_PTR parameter2) const {
            reinterpret_cast<LPDRVCALLBACK>(callback)(reinterpret_cast<HDRVR>(device), message, instance, parameter1,
                                                      parameter2);
        }
    };
    struct HeldNotice {
        const Opened* to;
        HWAVEOUT device;
    };

    static void CALLBACK Between(HDRVR driver, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                 DWORD_PTR parameter2) {
        const Opened* to = reinterpret_cast<const Opened*>(instance);
        const HWAVEOUT device = reinterpret_cast<HWAVEOUT>(driver);
        if (message == WOM_CLOSE) {
            std::lock_guard<std::mutex> guard(to->holder->mutex);
            if (device == to->holder->closeNoticeHeldOf) {
                to->holder->heldNotices.push_back({to, device});
                return;
            }
        }
        to->Deliver(device, message, parameter1, parameter2);
    }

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
    const DWORD givesBackAfterDropMs;
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = true;
    bool ending = false;
    std::deque<Held> held;
    std::vector<Held> everHeld;
    ULONGLONG firstCame = 0;
    ULONGLONG firstHandedOn = 0;
    bool between = false;
    std::vector<std::unique_ptr<Opened>> opened;
    HWAVEOUT closeNoticeHeldOf = nullptr;
    std::vector<HeldNotice> heldNotices;
    std::thread handingOn;
    std::thread givingBack;
};

// 16-bit mono 22.05 kHz: 44.1 bytes a millisecond; a chunk of 10000 bytes
// lasts 227 ms, far beyond the tests' drop allowance.
const unsigned kMonoBytesPerSecond = 44100;
const e2e::DeviceSilence kMonoSilence{2, '\0'};

// A device given up stays open beside the next one: only the counts can
// say that every device was closed, each once every chunk it held was let go.
void ExpectEveryDeviceClosedWithNoChunk(CountingProbe& watched) {
    EXPECT_EQ(watched.Succeeded(WaveOutCall::Open), watched.Succeeded(WaveOutCall::Close));
    EXPECT_EQ(watched.Succeeded(WaveOutCall::Prepare), watched.Succeeded(WaveOutCall::Unprepare));
    EXPECT_EQ(watched.Calls(WaveOutCall::Unprepare), watched.Succeeded(WaveOutCall::Unprepare))
        << "a chunk was taken back that the device still held";
}

// Plays the table's first segment until the device holds a ring full of its
// chunks, then stops: a device that keeps them even then is given up.
::testing::AssertionResult FillTheRingThenStop(SegmentAudioPlayer& player, HoldingDevice& device) {
    player.SetDropAllowance(kTestDropAllowanceMs);
    if (player.Play(0) == 0) return ::testing::AssertionFailure() << "no playback started";
    if (!e2e::WaitUntil([&] { return device.HeldInAll() == SlotRing::kSlotCount; }, 10000))
        return ::testing::AssertionFailure() << "the ring was not filled";
    player.RequestStop();
    if (!player.WaitUntilIdle(kPlaybackTimeoutMs)) return ::testing::AssertionFailure() << "the stop did not end the wait";
    return ::testing::AssertionSuccess();
}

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
        {"a device that wakes long after its first chunk", HoldingDevice::Plays::WakesLate, kLongQuietMs},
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
        HoldingDevice keeping(HoldingDevice::Plays::WhenLetThrough, 0, 0,
                              c.givesBackWhenDropped ? 0 : HoldingDevice::kKeepsThem);
        SetWaveOutProbe(&keeping);
        RecordingHost caseHost({{L"a.wav", 0, 4000}, {L"b.wav", 100, 1000}});
        unsigned first = 0, second = 0;
        {
            SegmentAudioPlayer casePlayer(&caseHost);
            casePlayer.SetDropAllowance(kTestDropAllowanceMs);
            first = casePlayer.Play(0);
            ASSERT_NE(first, 0u);
            ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.HeldInAll() == 4; }, 10000)) << "the ring was not filled";
            EXPECT_FALSE(casePlayer.WaitUntilIdle(kLongQuietMs)) << "the playback did not wait";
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
        ASSERT_TRUE(FillTheRingThenStop(casePlayer, keeping));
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

// The allowance of a device told to drop its chunks runs from the stop, not
// from the last chunk it gave back: a device that was quiet for longer than
// the allowance before the stop, and gives its chunks back soon after it, is
// closed by the player as any other, not given up at once.
TEST_F(Playback, TheDropAllowanceRunsFromTheStopNotFromTheDevicesLastChunk) {
    AddTrack(L"a.wav", StereoTrack(Sound(800000, 8)));
    const DWORD givesBackAfterMs = 200;  // far within the allowance of 1.5 s
    HoldingDevice slow(HoldingDevice::Plays::WhenLetThrough, 0, 0, givesBackAfterMs);
    SetWaveOutProbe(&slow);
    RecordingHost caseHost({{L"a.wav", 0, 4000}});
    {
        SegmentAudioPlayer casePlayer(&caseHost);
        ASSERT_NE(casePlayer.Play(0), 0u);
        ASSERT_TRUE(e2e::WaitUntil([&] { return slow.HeldInAll() == 4; }, 10000)) << "the ring was not filled";
        EXPECT_FALSE(casePlayer.WaitUntilIdle(kLongQuietMs)) << "the playback did not wait";
        casePlayer.RequestStop();
        EXPECT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << "the stop did not end the playback";
        EXPECT_EQ(slow.Succeeded(WaveOutCall::Open) - slow.Succeeded(WaveOutCall::Close), 0u)
            << "the device was given up, though it gave its chunks back within the allowance after the stop";
    }
    SetWaveOutProbe(&probe);
    EXPECT_EQ(slow.Succeeded(WaveOutCall::Reset), 1u);
    ExpectDeviceClosedAsOftenAsOpened(slow);
}

// A device given up with its chunks is closed as soon as they come back
// while a later playback runs: the worker wakes for them, and does not leave
// the device open until the playback after that one starts.
TEST_F(Playback, AGivenUpDeviceIsClosedWhenItsChunksComeBackDuringTheNextPlayback) {
    AddTrack(L"a.wav", StereoTrack(Sound(800000, 8)));
    AddTrack(L"b.wav", StereoTrack(Sound(200000, 7)));
    HoldingDevice keeping(HoldingDevice::Plays::WhenLetThrough);
    SetWaveOutProbe(&keeping);
    RecordingHost caseHost({{L"a.wav", 0, 4000}, {L"b.wav", 100, 1000}});
    unsigned second = 0;
    {
        SegmentAudioPlayer casePlayer(&caseHost);
        ASSERT_TRUE(FillTheRingThenStop(casePlayer, keeping));
        const HWAVEOUT givenUp = keeping.HeldDevice();
        // The next playback's chunks are held too: its worker sleeps on them.
        second = casePlayer.Play(1);
        ASSERT_NE(second, 0u);
        ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.HeldInAll() == 8; }, 10000)) << "the next ring was not filled";
        EXPECT_EQ(keeping.Succeeded(WaveOutCall::Close), 0u) << "a device was closed while it held chunks";
        keeping.LetThroughHeldOf(givenUp);
        EXPECT_TRUE(e2e::WaitUntil([&] { return keeping.Succeeded(WaveOutCall::Close) == 1; }, 10000))
            << "the given-up device was left open after its chunks came back";
        EXPECT_EQ(KindsOf(caseHost.ReportsOf(second)), "S") << "the next playback was no longer going on";
        keeping.LetThrough(true);
        EXPECT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << "the next playback did not end";
    }
    SetWaveOutProbe(&probe);
    EXPECT_EQ(caseHost.ReportsOf(second), (std::vector<Report>{{'S', 1, second}, {'F', 1, second}, {'E', -1, second}}));
    ExpectEveryDeviceClosedWithNoChunk(keeping);
}

// A device may call back, its close's notice last of all, after it has been
// closed: a system need not have sent that notice by the time the close
// returns. The ring of a given-up device is freed only after the notice has
// come, and then at the next look at the list, never before, so that no
// callback can reach freed memory; nor is it kept for good.
TEST_F(Playback, AGivenUpRingIsFreedOnlyOnceItsDevicesCloseNoticeHasCome) {
    AddTrack(L"a.wav", StereoTrack(Sound(800000, 8)));
    HoldingDevice keeping(HoldingDevice::Plays::WhenLetThrough);
    keeping.StandBetweenCallbacks();
    SetWaveOutProbe(&keeping);
    RecordingHost caseHost({{L"a.wav", 0, 4000}, {L"a.wav", 100, 200}});
    {
        SegmentAudioPlayer casePlayer(&caseHost);
        ASSERT_TRUE(FillTheRingThenStop(casePlayer, keeping));
        const DWORD_PTR givenUpRing = keeping.InstanceOpenedWith(0);
        ASSERT_NE(givenUpRing, 0u);
        freedblock::Watch(reinterpret_cast<const void*>(givenUpRing));
        keeping.HoldCloseNoticeOf(keeping.HeldDevice());
        keeping.LetThrough(true);
        ASSERT_TRUE(e2e::WaitUntil([&] { return keeping.AllHeldDone(); }, 10000)) << "the held chunks never came back";

        // The next playback's start closes the device; its notice is held back.
        ASSERT_NE(casePlayer.Play(1), 0u);
        ASSERT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs));
        EXPECT_EQ(keeping.Succeeded(WaveOutCall::Close), 2u) << "the given-up device and the next one are closed";
        ASSERT_TRUE(keeping.CloseNoticeHeld()) << "the closed device sent no notice";
        EXPECT_FALSE(freedblock::Freed()) << "the ring was freed before its device's close notice came";

        keeping.DeliverCloseNotices();
        EXPECT_FALSE(freedblock::Freed()) << "the ring was freed by the callback itself";
        ASSERT_NE(casePlayer.Play(1), 0u);
        ASSERT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs));
        EXPECT_TRUE(freedblock::Freed()) << "the ring was kept after its device could no longer call back";
    }
    SetWaveOutProbe(&probe);
    ExpectEveryDeviceClosedWithNoChunk(keeping);
}

}  // namespace
