// The sound player streaming through the real wave output, whose bytes the
// tests' ALSA file device captures: ranges in chunks through the ring, the
// gaps, track changes, stops, and every way a track or the device can fail.
// Each test writes the tracks it plays; their bytes tell where they stand.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "audio/CurrentFileDuration.h"
#include "audio/SegmentAudioPlayer.h"
#include "tests/e2e/harness/AudioCapture.h"
#include "tests/e2e/harness/Wait.h"
#include "tests/unit/DamagedTracks.h"
#include "tests/unit/PlaybackFixture.h"
#include "tests/unit/PlayerTestSupport.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/WaveFiles.h"

namespace {

using namespace wavefiles;

TEST_F(Playback, WritesARangeInChunksAndPlaysExactlyItsBytes) {
    const std::string sound = Sound(200000);
    AddTrack(L"a.wav", StereoTrack(sound));
    host.SetTable({{L"a.wav", 100, 400}});
    const unsigned playback = PlayToTheEnd(0);

    // 17640 to 70560: 52920 bytes, in chunks of 10000 until fewer than 20001 remain.
    EXPECT_EQ(probe.Writes(), (std::vector<unsigned>{10000, 10000, 10000, 10000, 12920}));
    const auto streams = Captured(52920);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(HeardBytes(streams[0], sound.substr(Byte(100), 52920), kStereoSilence))
        << "other bytes than the range's";
    EXPECT_EQ(host.Reports(), (std::vector<Report>{{'S', 0, playback}, {'F', 0, playback}}));
    EXPECT_EQ(host.Missing(), 0);
    ExpectDeviceClosedAsOftenAsOpened();
}

// Watches the device counts: how often they begin, whether a device opens
// while they run, and whether they were over when the first device opened.
class CountsWatch : public CountingProbe {
public:
    MMRESULT Before(WaveOutCall call) override {
        if (call == WaveOutCall::Open) {
            if (counting) openedWhileCounting = true;
            if (!opened.exchange(true)) countsOverAtFirstOpen = Succeeded(WaveOutCall::CountDevices);
        }
        if (call == WaveOutCall::CountDevices) counting = true;
        return CountingProbe::Before(call);  // a held call waits in here
    }
    void After(WaveOutCall call, MMRESULT result, const WAVEHDR* header) override {
        CountingProbe::After(call, result, header);
        if (call == WaveOutCall::CountDevices) counting = false;
    }

    std::atomic<bool> openedWhileCounting{false};
    std::atomic<unsigned> countsOverAtFirstOpen{0};

private:
    std::atomic<bool> counting{false};
    std::atomic<bool> opened{false};
};

// Lets a held call go when a test's scope ends, however it ends.
struct ReleasedAtEnd {
    CountingProbe& probe;
    ~ReleasedAtEnd() { probe.Release(); }
};

// The device counts load the sound library's drivers: one player counts them
// once, before its first device opens, whether a worker of their own made
// them (the window has them made once its page is drawn) or its first
// playback did.
TEST_F(Playback, TheDevicesAreCountedOnceBeforeTheFirstDeviceOpens) {
    AddTrack(L"a.wav", StereoTrack(Sound(100000)));
    for (bool prepared : {true, false}) {
        CountsWatch watch;
        SetWaveOutProbe(&watch);
        RecordingHost countHost({{L"a.wav", 100, 300}});
        {
            SegmentAudioPlayer countPlayer(&countHost);
            if (prepared) countPlayer.PrepareDevices();
            for (int playback = 1; playback <= 2; ++playback) {
                ASSERT_NE(countPlayer.Play(0), 0u);
                ASSERT_TRUE(countPlayer.WaitUntilIdle(kPlaybackTimeoutMs));
            }
        }
        SetWaveOutProbe(&probe);
        const char* what = prepared ? "counted on a worker of their own" : "counted by the first playback";
        EXPECT_EQ(watch.Calls(WaveOutCall::CountDevices), 1u) << what;
        EXPECT_EQ(watch.Calls(WaveOutCall::LoadSoundLibrary), 1u) << what;
        EXPECT_EQ(watch.Succeeded(WaveOutCall::Open), 2u) << what;
        EXPECT_EQ(watch.countsOverAtFirstOpen.load(), 1u) << what << ": a device opened before the counts";
    }
}

// A playback started while the counts run waits for them: no device opens
// before they are over, and the playback then plays as ever.
TEST_F(Playback, APlaybackStartedWhileTheDevicesAreCountedWaitsForTheCounts) {
    const std::string sound = Sound(100000);
    AddTrack(L"a.wav", StereoTrack(sound));
    CountsWatch watch;
    watch.HoldAt(WaveOutCall::CountDevices);
    ProbeInstalled watching{watch};
    RecordingHost countHost({{L"a.wav", 100, 300}});
    SegmentAudioPlayer countPlayer(&countHost);
    ReleasedAtEnd release{watch};  // before the player goes, which waits for its workers

    countPlayer.PrepareDevices();
    ASSERT_TRUE(e2e::WaitUntil([&] { return watch.Held(); }, 5000))
        << "the devices were not counted on a worker of their own";
    const unsigned playback = countPlayer.Play(0);
    ASSERT_NE(playback, 0u);
    // A playback that does not wait opens its device within milliseconds.
    EXPECT_FALSE(e2e::WaitUntil([&] { return watch.Calls(WaveOutCall::Open) > 0; }, 1000))
        << "a device opened while the devices were counted";
    watch.Release();
    ASSERT_TRUE(countPlayer.WaitUntilIdle(kPlaybackTimeoutMs));

    EXPECT_FALSE(watch.openedWhileCounting.load());
    EXPECT_EQ(watch.Calls(WaveOutCall::CountDevices), 1u) << "the devices were counted again";
    const auto streams = Captured(Byte(300) - Byte(100));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(HeardBytes(streams[0], sound.substr(Byte(100), Byte(300) - Byte(100)), kStereoSilence));
    EXPECT_EQ(countHost.Reports(), (std::vector<Report>{{'S', 0, playback}, {'F', 0, playback}}));
}

// Without the sound library, or with one that lacks a function the reader
// calls, a playback is one on a machine without sound: nothing plays,
// nothing is lit, no dialog, and it ends by itself. Nothing in the library
// is called, the counts included, and no later playback tries it again.
TEST_F(Playback, WithoutTheSoundLibraryAPlaybackEndsAtOnceWithNothingCalled) {
    AddTrack(L"a.wav", StereoTrack(Sound(100000)));
    CountingProbe noLibrary;
    noLibrary.FailAt(WaveOutCall::LoadSoundLibrary, 1, MMSYSERR_NODRIVER);
    SetWaveOutProbe(&noLibrary);
    RecordingHost quietHost({{L"a.wav", 100, 300}});
    std::vector<Report> expected;
    {
        SegmentAudioPlayer quietPlayer(&quietHost);
        quietPlayer.PrepareDevices();
        for (int click = 1; click <= 2; ++click) {
            const unsigned playback = quietPlayer.Play(0);
            ASSERT_NE(playback, 0u);
            ASSERT_TRUE(quietPlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << "the playback did not end";
            expected.push_back({'E', -1, playback});
        }
    }
    SetWaveOutProbe(&probe);
    EXPECT_EQ(quietHost.AllReports(), expected) << "each playback ends, with nothing lit";
    EXPECT_EQ(quietHost.Missing(), 0) << "a dialog without the sound library";
    EXPECT_EQ(noLibrary.Calls(WaveOutCall::LoadSoundLibrary), 1u);
    for (WaveOutCall call : {WaveOutCall::CountDevices, WaveOutCall::Open, WaveOutCall::Prepare,
                             WaveOutCall::Write, WaveOutCall::Close}) {
        EXPECT_EQ(noLibrary.Calls(call), 0u) << "call " << static_cast<int>(call) << " without the library";
    }
    EXPECT_TRUE(e2e::audio::Streams().empty());
}

// Within a track: segment, the gap up to the next segment, the next segment,
// all on one device without a pause; the table's last segment has no gap.
TEST_F(Playback, GoesOnThroughGapsAndSegmentsOfOneTrackOnOneDevice) {
    const std::string sound = Sound(200000);
    AddTrack(L"a.wav", StereoTrack(sound));
    host.SetTable({{L"a.wav", 100, 300}, {L"a.wav", 350, 500}, {L"a.wav", 600, 650}});
    const unsigned playback = PlayToTheEnd(0);

    const auto streams = Captured(Byte(650) - Byte(100));
    ASSERT_EQ(streams.size(), 1u) << "one opening of the device for one track";
    EXPECT_TRUE(HeardBytes(streams[0], sound.substr(Byte(100), Byte(650) - Byte(100)), kStereoSilence));
    const std::vector<Report> expected = {{'S', 0, playback}, {'F', 0, playback}, {'S', 1, playback},
                                          {'F', 1, playback}, {'S', 2, playback}, {'F', 2, playback}};
    EXPECT_EQ(host.Reports(), expected) << "gaps report nothing; each segment starts and ends once";
    ExpectDeviceClosedAsOftenAsOpened();
}

// At a track's last segment the gap runs to the end of the track (its length
// in whole seconds, or the data's end); then the device opens anew for the
// next track, which starts at its segment's time.
TEST_F(Playback, ChangesTrackAfterTheOldTracksSound) {
    struct Case {
        const char* what;
        const wchar_t* second;
    };
    for (const Case& c : {Case{"another track", L"b.wav"}, Case{"a name that differs in case only", L"A.WAV"}}) {
        ASSERT_TRUE(e2e::audio::Reset());
        const std::string first = Sound(300000, 1);  // 1.70 s; counts as 1704 ms, whole seconds: 1000
        const std::string second = Sound(100000, 2);
        AddTrack(L"a.wav", StereoTrack(first));
        const bool sameFile = std::wstring(c.second) == L"A.WAV";  // file names ignore case
        if (!sameFile) AddTrack(c.second, StereoTrack(second));
        host.SetTable({{L"a.wav", 100, 200}, {c.second, 50, 150}});
        PlayToTheEnd(0);

        const std::string secondSound = sameFile ? first : second;
        const auto streams = Captured((Byte(1000) - Byte(100)) + (Byte(150) - Byte(50)));
        ASSERT_EQ(streams.size(), 2u) << c.what;
        EXPECT_TRUE(HeardBytes(streams[0], first.substr(Byte(100), Byte(1000) - Byte(100)), kStereoSilence)) << c.what;
        EXPECT_TRUE(HeardBytes(streams[1], secondSound.substr(Byte(50), Byte(150) - Byte(50)), kStereoSilence))
            << c.what;
        EXPECT_TRUE(host.LitAtEnd().empty()) << c.what;
        ExpectDeviceClosedAsOftenAsOpened();
    }
}

// The length divides by the rate's whole thousands, so it comes out long;
// in whole seconds it may still lie within the data, or beyond it.
TEST_F(Playback, AGapAtATracksEndStopsAtItsLengthOrItsData) {
    struct Case {
        const char* what;
        unsigned dataBytes;
        unsigned segmentMs;
        unsigned gapEnd;  // byte
    };
    const Case cases[] = {
        {"2027 ms long: the gap ends at 2000 ms", 176400 * 2 + 4000, 1900, Byte(2000)},
        {"3004 ms long: 3000 ms lies past the data's end", 176400 * 3 - 400, 2900, 176400 * 3 - 400},
    };
    AddTrack(L"b.wav", StereoTrack(Sound(400)));
    for (const Case& c : cases) {
        ASSERT_TRUE(e2e::audio::Reset());
        const std::string sound = Sound(c.dataBytes);
        AddTrack(L"a.wav", StereoTrack(sound));
        host.SetTable({{L"a.wav", c.segmentMs, c.segmentMs + 50}, {L"b.wav", 0, 1}});
        PlayToTheEnd(0);
        const auto streams = Captured(c.gapEnd - Byte(c.segmentMs));
        ASSERT_EQ(streams.size(), 2u) << c.what;
        const std::string heard = sound.substr(Byte(c.segmentMs), c.gapEnd - Byte(c.segmentMs));
        EXPECT_TRUE(HeardBytes(streams[0], heard, kStereoSilence)) << c.what;
    }
}

// A later start makes the earlier playback count as stopped; its worker ends
// before the new one touches the ring, so the device is never open twice.
TEST_F(Playback, ANewStartReplacesThePlaybackBeforeIt) {
    const std::string sound = Sound(400000);
    AddTrack(L"a.wav", StereoTrack(sound));
    host.SetTable({{L"a.wav", 0, 2000}, {L"a.wav", 2100, 2200}});
    const unsigned first = player.Play(0);
    ASSERT_TRUE(e2e::audio::WaitForBytes(1, 10000));
    const unsigned second = PlayToTheEnd(1);
    ASSERT_NE(first, second);

    for (const Report& report : host.Reports()) {
        if (report.playback == first) {
            EXPECT_EQ(report.index, 0) << "the first playback reported past its start";
        }
    }
    std::vector<Report> fromSecond;
    for (const Report& report : host.Reports())
        if (report.playback == second) fromSecond.push_back(report);
    EXPECT_EQ(fromSecond, (std::vector<Report>{{'S', 1, second}, {'F', 1, second}}));
    const auto streams = e2e::audio::Streams();
    ASSERT_GE(streams.size(), 1u);
    EXPECT_TRUE(HeardBytes(streams.back(), sound.substr(Byte(2100), Byte(2200) - Byte(2100)), kStereoSilence));
    EXPECT_EQ(probe.MostOpenAtOnce(), 1);
    ExpectDeviceClosedAsOftenAsOpened();
}

// Counts, as the device is told to drop its chunks, the chunks that it still
// holds: written, and not yet marked done by it.
class ResetWatch : public CountingProbe {
public:
    MMRESULT Before(WaveOutCall call) override {
        if (call == WaveOutCall::Reset) {
            std::lock_guard<std::mutex> guard(mutex);
            heldAtReset = 0;
            for (const WAVEHDR* header : written) {
                if ((header->dwFlags & WHDR_INQUEUE) && !(header->dwFlags & WHDR_DONE)) ++heldAtReset;
            }
        }
        return CountingProbe::Before(call);
    }
    void After(WaveOutCall call, MMRESULT result, const WAVEHDR* header) override {
        CountingProbe::After(call, result, header);
        std::lock_guard<std::mutex> guard(mutex);
        if (call == WaveOutCall::Write && result == MMSYSERR_NOERROR && header) written.insert(header);
    }
    // -1 before the reset.
    int HeldAtReset() {
        std::lock_guard<std::mutex> guard(mutex);
        return heldAtReset;
    }

private:
    std::mutex mutex;
    std::set<const WAVEHDR*> written;  // the ring's headers, which live as long as the player
    int heldAtReset = -1;
};

// The stop that a user hears at once, whatever the chunks hold: a second
// and more of 8-bit mono at 8 kHz is queued when it comes. A stop, a right
// click that starts another playback and leaving the program each have the
// device drop what it still holds. The tests' device plays faster than real
// time: what shows that the player does not wait for the queued sound is that
// the device still held chunks when it was told to drop them. Only the start
// of what was written is heard, nothing more is reported, and a new playback
// is heard in full after it.
TEST_F(Playback, AStopANewStartOrLeavingDropsTheQueuedSound) {
    enum class Ending { Stop, NewStart, Leaving };
    struct Case {
        const char* what;
        Ending ending;
    };
    const std::string sound = Sound(600000, 5);  // 75 s
    const std::string next = Sound(100000, 6);
    AddTrack(L"a.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 8000, 8), {"data", sound}}));
    AddTrack(L"b.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 8000, 8), {"data", next}}));
    const e2e::DeviceSilence silence{1, '\x80'};
    for (const Case& c : {Case{"a stop", Ending::Stop}, Case{"a new start", Ending::NewStart},
                          Case{"leaving the program", Ending::Leaving}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(e2e::audio::Reset());
        ResetWatch watch;
        SetWaveOutProbe(&watch);
        RecordingHost caseHost({{L"a.wav", 0, 70000}, {L"b.wav", 100, 600}});
        unsigned first = 0, second = 0;
        std::vector<Report> atStop;
        {
            SegmentAudioPlayer casePlayer(&caseHost);
            first = casePlayer.Play(0);
            ASSERT_NE(first, 0u);
            ASSERT_TRUE(e2e::WaitUntil([&] { return watch.Writes().size() >= 6; }, 10000)) << "nothing was written";
            atStop = caseHost.Reports();
            switch (c.ending) {
            case Ending::Stop:
                casePlayer.RequestStop();
                EXPECT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs));
                break;
            case Ending::NewStart:
                second = casePlayer.Play(1);
                EXPECT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs));
                break;
            case Ending::Leaving:
                EXPECT_TRUE(casePlayer.Shutdown(2000));
                break;
            }
        }
        SetWaveOutProbe(&probe);
        EXPECT_EQ(watch.Succeeded(WaveOutCall::Reset), 1u) << "the device was not told to drop its chunks";
        EXPECT_GT(watch.HeldAtReset(), 0) << "the queued chunks had all played out before the device was reset";
        ExpectDeviceClosedAsOftenAsOpened(watch);
        EXPECT_EQ(caseHost.ReportsOf(first), atStop) << "the stopped playback reported on";
        const auto streams = e2e::audio::Streams();
        ASSERT_EQ(streams.size(), c.ending == Ending::NewStart ? 2u : 1u);
        EXPECT_FALSE(e2e::SoundMismatch(streams[0], watch.Written(), silence, true))
            << "other sound than the start of what was written";
        EXPECT_LT(streams[0].size(), watch.Written().size()) << "every written chunk was heard";
        if (c.ending == Ending::NewStart) {
            EXPECT_EQ(caseHost.Reports().back(), (Report{'F', 1, second}));
            EXPECT_TRUE(HeardBytes(streams[1], next.substr(800, 4000), silence)) << "the new playback's sound";
        }
    }
}

// A host that counts the reads of segment 1: the player reads it once to
// build the gap before it and once more to make its range, after which the
// worker's next wait is the one at the change of track.
class CountingReadsHost : public RecordingHost {
public:
    using RecordingHost::RecordingHost;
    bool GetSegment(unsigned index, Segment& out) override {
        if (index == 1) ++readsOfSecond;
        return RecordingHost::GetSegment(index, out);
    }
    std::atomic<int> readsOfSecond{0};
};

// Requests the stop on the worker, as it hands back a chunk of the old
// track while it waits at the change: with chunks still queued behind that
// one, or with the last of them.
class StopInTrackChangeWait : public ResetWatch {
public:
    StopInTrackChangeWait(CountingReadsHost& host, bool withLastChunk) : host(host), withLastChunk(withLastChunk) {}
    void StopWith(SoundPlayer* target) { player = target; }

    MMRESULT Before(WaveOutCall call) override {
        if (call == WaveOutCall::Unprepare) {
            const unsigned queuedBehind = Succeeded(WaveOutCall::Write) - ++unprepares;
            if (player && !stopped && host.readsOfSecond >= 2 && (queuedBehind == 0) == withLastChunk) {
                stopped = true;
                player->RequestStop();
            }
        }
        return ResetWatch::Before(call);
    }

    std::atomic<bool> stopped{false};

private:
    CountingReadsHost& host;
    const bool withLastChunk;
    SoundPlayer* player = nullptr;
    unsigned unprepares = 0;  // worker only
};

// The stop ends the wait at the change of track: the next track is not
// opened, what the device still holds of the old track is dropped (the
// device is told to drop it while it still holds chunks, and fewer bytes are
// heard than were written), nothing more is lit, and the worker ends. With
// the old track's last chunk back, there is nothing left to drop.
TEST_F(Playback, AStopWhileWaitingAtATrackChangeOpensNoNextTrack) {
    struct Case {
        const char* what;
        bool withLastChunk;
    };
    // 8-bit mono at 8 kHz: 4.5 s long, so the gap after segment 0 runs to
    // 4 s (32000 bytes) in chunks of 800, 10000, 10000 and 11200 bytes, which
    // take the device long enough that the wait finds some still queued.
    const std::string first = Sound(36000, 3);
    AddTrack(L"a.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 8000, 8), {"data", first}}));
    AddTrack(L"b.wav", StereoTrack(Sound(100000, 4)));
    for (const Case& c : {Case{"chunks still queued", false}, Case{"the old track's last chunk", true}}) {
        ASSERT_TRUE(e2e::audio::Reset());
        CountingReadsHost changeHost({{L"a.wav", 0, 100}, {L"b.wav", 0, 100}});
        StopInTrackChangeWait stopping(changeHost, c.withLastChunk);
        SetWaveOutProbe(&stopping);
        unsigned playback = 0;
        {
            SegmentAudioPlayer changePlayer(&changeHost);
            stopping.StopWith(&changePlayer);
            playback = changePlayer.Play(0);
            ASSERT_NE(playback, 0u);
            ASSERT_TRUE(changePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << c.what << ": the worker did not end";
            stopping.StopWith(nullptr);
        }
        SetWaveOutProbe(&probe);
        ASSERT_TRUE(stopping.stopped) << c.what << ": the worker never waited at the change";
        EXPECT_EQ(stopping.Succeeded(WaveOutCall::Open), 1u) << c.what << ": the next track was opened";
        EXPECT_EQ(stopping.Succeeded(WaveOutCall::Close), 1u) << c.what;
        EXPECT_EQ(stopping.Succeeded(WaveOutCall::Prepare), stopping.Succeeded(WaveOutCall::Unprepare)) << c.what;
        EXPECT_EQ(changeHost.Reports(), (std::vector<Report>{{'S', 0, playback}, {'F', 0, playback}}))
            << c.what << ": the next track's segment was lit after the stop";
        const e2e::DeviceSilence silence{1, '\x80'};
        const std::string written = stopping.Written();
        ASSERT_EQ(written, first.substr(0, 32000)) << c.what << ": the old track was not written whole";
        ASSERT_TRUE(e2e::audio::WaitForBytes(1, 10000)) << c.what;
        Sleep(100);  // anything more would have arrived by now
        const auto streams = e2e::audio::Streams();
        ASSERT_EQ(streams.size(), 1u) << c.what;
        if (c.withLastChunk) {
            EXPECT_EQ(stopping.Succeeded(WaveOutCall::Reset), 0u) << c.what << ": nothing was left to drop";
            EXPECT_TRUE(HeardBytes(streams[0], written, silence)) << c.what;
        } else {
            EXPECT_EQ(stopping.Succeeded(WaveOutCall::Reset), 1u) << c.what << ": the chunks held were not dropped";
            EXPECT_GT(stopping.HeldAtReset(), 0) << c.what << ": every chunk had come back before the drop";
            EXPECT_FALSE(e2e::SoundMismatch(streams[0], written, silence, true))
                << c.what << ": other sound than the start of the old track's";
            EXPECT_LT(streams[0].size(), written.size()) << c.what << ": every written chunk was heard";
        }
    }
}

struct UnplayableCase {
    const char* what;
    std::string file;  // written as "bad.wav"; empty: no file
    const wchar_t* name;
};

TEST_F(Playback, ATrackThatCannotBePlayedAsWavBringsUpTheHostsDialogOnly) {
    const std::vector<UnplayableCase> cases = {
        {"a missing file", "", L"bad.wav"},
        {"no RIFF file", "plain text", L"bad.wav"},
        {"no \"data\" chunk", Riff({Format(WAVE_FORMAT_PCM, 2, 44100, 16)}), L"bad.wav"},
        {"no \"fmt \" chunk", Riff({{"data", Sound(1000)}}), L"bad.wav"},
        {"a format no device takes", Riff({Format(0x7777, 2, 44100, 16), {"data", Sound(1000)}}), L"bad.wav"},
        {"a segment without a track name", "", L""},
    };
    for (const UnplayableCase& c : cases) {
        RecordingHost caseHost({{c.name, 0, 100}});
        SegmentAudioPlayer casePlayer(&caseHost);
        if (!c.file.empty()) AddTrack(L"bad.wav", c.file);
        ASSERT_NE(casePlayer.Play(0), 0u);
        ASSERT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << c.what;
        EXPECT_EQ(caseHost.Missing(), 1) << c.what;
        EXPECT_TRUE(caseHost.Reports().empty()) << c.what << ": nothing may be lit";
        DeleteFileW(L"bad.wav");
    }
    // An index beyond the table plays the fallback segment, which has no track.
    RecordingHost emptyHost;
    SegmentAudioPlayer outside(&emptyHost);
    ASSERT_NE(outside.Play(7714), 0u);
    ASSERT_TRUE(outside.WaitUntilIdle(kPlaybackTimeoutMs));
    EXPECT_EQ(emptyHost.Missing(), 1);
    EXPECT_TRUE(e2e::audio::Streams().empty());
    EXPECT_EQ(probe.Writes().size(), 0u);
}

// A track damaged in its header or its chunks is as unplayable as a missing
// one: the dialog, nothing lit, and the device never asked to open, as it
// trusts the format it is given. The worker ends by itself.
TEST_F(Playback, ADamagedTrackBringsUpTheDialogWithoutAskingTheDevice) {
    for (const damaged::TrackFile& track : damaged::Unplayable()) {
        ASSERT_TRUE(track.Write(L"bad.wav")) << track.name;
        CountingProbe watching;
        SetWaveOutProbe(&watching);
        RecordingHost badHost({{L"bad.wav", 0, 100}});
        {
            SegmentAudioPlayer badPlayer(&badHost);
            ASSERT_NE(badPlayer.Play(0), 0u);
            EXPECT_TRUE(badPlayer.WaitUntilIdle(5000)) << track.name << ": the worker does not end";
        }
        SetWaveOutProbe(&probe);
        EXPECT_EQ(badHost.Missing(), 1) << track.name;
        EXPECT_TRUE(badHost.Reports().empty()) << track.name << ": nothing may be lit";
        EXPECT_EQ(watching.Calls(WaveOutCall::Open), 0u) << track.name << ": the device was asked";
        EXPECT_TRUE(DeleteFileW(L"bad.wav")) << track.name;
    }
    EXPECT_TRUE(e2e::audio::Streams().empty());
}

// Walking a quarter of a billion empty chunks takes many seconds; a stop ends
// the walk, and the worker with it, and a stopped playback shows no dialog.
TEST_F(Playback, AStopEndsTheWalkThroughATracksChunks) {
    ASSERT_TRUE(damaged::TinyChunksWithoutSound().Write(L"tiny.wav"));
    host.SetTable({{L"tiny.wav", 0, 100}});
    ASSERT_NE(player.Play(0), 0u);
    Sleep(300);  // the worker is walking by now
    player.RequestStop();
    EXPECT_TRUE(player.WaitUntilIdle(5000)) << "the walk went on after the stop";
    EXPECT_EQ(host.Missing(), 0);
    EXPECT_EQ(probe.Calls(WaveOutCall::Open), 0u);
}

TEST_F(Playback, AMissingTrackAtAChangeComesAfterTheOldTracksSound) {
    const std::string sound = Sound(200000);
    AddTrack(L"a.wav", StereoTrack(sound));
    host.SetTable({{L"a.wav", 100, 200}, {L"gone.wav", 0, 100}, {L"a.wav", 300, 400}});
    const unsigned playback = PlayToTheEnd(0);
    const auto streams = Captured(Byte(1000) - Byte(100));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(HeardBytes(streams[0], sound.substr(Byte(100), Byte(1000) - Byte(100)), kStereoSilence));
    EXPECT_EQ(host.Missing(), 1);
    // The next track's first segment would be lit once its sound is on its
    // way; its file is missing, so nothing more is lit and the playback ends.
    EXPECT_EQ(host.Reports(), (std::vector<Report>{{'S', 0, playback}, {'F', 0, playback}}));
    ExpectDeviceClosedAsOftenAsOpened();
}

struct DeviceFailure {
    const char* what;
    WaveOutCall call;
    unsigned nth;
    MMRESULT result;
    int dialogs;
    unsigned writes;  // chunks that reach the device
};

// However the device fails, no chunk counts as queued that the device does
// not hold, the worker waits for none that it will not give back, and
// nothing stays lit.
TEST_F(Playback, ADeviceThatFailsEndsThePlaybackCleanly) {
    const std::vector<DeviceFailure> failures = {
        {"no device at all", WaveOutCall::Open, 1, MMSYSERR_NODRIVER, 0, 0},
        {"no device of that number", WaveOutCall::Open, 1, MMSYSERR_BADDEVICEID, 0, 0},
        {"a busy device", WaveOutCall::Open, 1, MMSYSERR_ALLOCATED, 0, 0},
        {"a device that takes no such format", WaveOutCall::Open, 1, WAVERR_BADFORMAT, 1, 0},
        {"a device that cannot use the format at all", WaveOutCall::Open, 1, MMSYSERR_INVALPARAM, 1, 0},
        {"a header that cannot be prepared", WaveOutCall::Prepare, 3, MMSYSERR_NOMEM, 0, 2},
        {"a write that fails", WaveOutCall::Write, 3, MMSYSERR_INVALPARAM, 0, 2},
        {"a first write that fails", WaveOutCall::Write, 1, MMSYSERR_INVALPARAM, 0, 0},
    };
    const std::string sound = Sound(200000);
    AddTrack(L"a.wav", StereoTrack(sound));
    for (const DeviceFailure& f : failures) {
        ASSERT_TRUE(e2e::audio::Reset());
        CountingProbe failing;
        failing.FailAt(f.call, f.nth, f.result);
        SetWaveOutProbe(&failing);
        RecordingHost failHost({{L"a.wav", 0, 500}, {L"a.wav", 600, 700}});
        {
            SegmentAudioPlayer failPlayer(&failHost);
            ASSERT_NE(failPlayer.Play(0), 0u);
            ASSERT_TRUE(failPlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << f.what << ": the worker waits forever";
        }
        SetWaveOutProbe(&probe);
        EXPECT_EQ(failHost.Missing(), f.dialogs) << f.what;
        EXPECT_EQ(failing.Writes().size(), f.writes) << f.what;
        EXPECT_TRUE(failHost.LitAtEnd().empty()) << f.what << ": a segment stays lit";
        EXPECT_EQ(failing.Succeeded(WaveOutCall::Open), failing.Succeeded(WaveOutCall::Close)) << f.what;
        EXPECT_EQ(failing.Succeeded(WaveOutCall::Prepare), failing.Succeeded(WaveOutCall::Unprepare)) << f.what;
        // The device fills in silence where it runs dry before its closing;
        // any sound beyond the written chunks would be a chunk never written.
        std::string heard;
        for (const std::string& stream : Captured(f.writes * 10000)) heard += stream;
        EXPECT_TRUE(HeardBytes(heard, sound.substr(0, f.writes * 10000), kStereoSilence))
            << f.what << ": only the written chunks are heard";
    }
}

// A playback that ends by itself says so once, after every segment report it
// made, whichever way it ends.
TEST_F(Playback, APlaybackThatEndsByItselfReportsItsEndOnceAndLast) {
    struct EndCase {
        const char* what;
        std::vector<TestSegment> table;
        bool noDevice;
        std::string kinds;  // of its reports, in order
    };
    const std::vector<EndCase> cases = {
        {"the table's last segment heard", {{L"a.wav", 100, 200}}, false, "SFE"},
        {"a missing first track", {{L"gone.wav", 0, 100}}, false, "E"},
        {"a missing track at a change", {{L"a.wav", 100, 200}, {L"gone.wav", 0, 100}}, false, "SFE"},
        {"no device", {{L"a.wav", 100, 200}}, true, "E"},
    };
    AddTrack(L"a.wav", StereoTrack(Sound(200000)));
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        CountingProbe caseProbe;
        if (c.noDevice) caseProbe.FailAt(WaveOutCall::Open, 1, MMSYSERR_NODRIVER);
        RecordingHost caseHost(c.table);
        const unsigned playback = PlayWatched(caseHost, caseProbe);
        std::string kinds;
        for (const Report& report : caseHost.AllReports()) {
            kinds += report.kind;
            EXPECT_EQ(report.playback, playback) << c.what;
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
}

// A playback that is stopped or replaced has ended for whoever stopped it:
// it reports no end.
TEST_F(Playback, AStoppedOrReplacedPlaybackReportsNoEnd) {
    AddTrack(L"a.wav", StereoTrack(Sound(800000)));
    host.SetTable({{L"a.wav", 0, 4000}, {L"a.wav", 4100, 4200}});
    const unsigned stopped = player.Play(0);
    ASSERT_TRUE(e2e::audio::WaitForBytes(1, 10000));
    player.RequestStop();
    ASSERT_TRUE(player.WaitUntilIdle(kPlaybackTimeoutMs));
    const unsigned replaced = player.Play(0);
    ASSERT_TRUE(e2e::audio::WaitForBytes(e2e::audio::AllBytes().size() + 1, 10000));
    const unsigned last = PlayToTheEnd(1);
    ASSERT_NE(stopped, 0u);
    ASSERT_NE(replaced, 0u);
    std::vector<unsigned> ended;
    for (const Report& report : host.AllReports()) {
        if (report.kind == 'E') ended.push_back(report.playback);
    }
    EXPECT_EQ(ended, std::vector<unsigned>{last});
    EXPECT_EQ(host.AllReports().back().kind, 'E');
}

// A file shorter than its "data" chunk claims: the range ends with what was
// read, and no byte that was not read is played. The segments after it lie
// past the file's end: the track is at fault there.
TEST_F(Playback, AFileShorterThanItsDataChunkEndsTheRangeWithWhatItHolds) {
    const std::string sound = Sound(30000);
    AddTrack(L"a.wav", Riff({Format(WAVE_FORMAT_PCM, 2, 44100, 16), {"data", sound}}, "WAVE", 200000));
    host.SetTable({{L"a.wav", 100, 400}, {L"a.wav", 500, 600}, {L"a.wav", 650, 700}});
    const unsigned playback = PlayToTheEnd(0);
    const auto streams = Captured(30000 - Byte(100));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(HeardBytes(streams[0], sound.substr(Byte(100)), kStereoSilence))
        << "bytes past the file's end were played";
    EXPECT_EQ(host.Missing(), 1);
    EXPECT_EQ(host.Reports(), (std::vector<Report>{{'S', 0, playback}, {'F', 0, playback}}))
        << "the segment past the file's end was lit";
    ExpectDeviceClosedAsOftenAsOpened();
}

// A segment that begins where its track's sound has ended is the track's
// fault, as an unreadable header is: the dialog, after whatever of the track
// was queued before it, and nothing after it. A gap that begins there, and a
// segment that the sound's end only cuts short, play as ever.
TEST_F(Playback, ASegmentBeyondItsTracksSoundBringsUpTheDialog) {
    struct Case {
        std::string what;
        std::string a;  // written as "a.wav"
        std::vector<TestSegment> table;
        int dialogs;
        std::string written;  // what the device is handed, in order
        std::string kinds;    // of the reports, in order
        unsigned opened;      // devices opened
    };
    const std::string sound = Sound(100000);      // 567 ms
    const std::string second = Sound(176400, 3);  // 1 s, which its length counts as 1002 ms
    const std::string b = Sound(100000, 2);
    AddTrack(L"b.wav", StereoTrack(b));
    const std::string bHeard = b.substr(0, Byte(100));
    const auto cutShort = [](const std::string& data) {
        return Riff({Format(WAVE_FORMAT_PCM, 2, 44100, 16), {"data", data}}, "WAVE", 400000);
    };
    std::vector<Case> cases;
    for (const damaged::TrackFile& file : damaged::NoSoundForTheSegment())
        cases.push_back({file.name, file.head, {{L"a.wav", 100, 200}, {L"b.wav", 0, 100}}, 1, "", "E", 0});
    cases.push_back({"a segment past the sound, after one that it holds",
                     StereoTrack(sound),
                     {{L"a.wav", 100, 200}, {L"a.wav", 5000, 6000}, {L"a.wav", 300, 400}},
                     1,
                     sound.substr(Byte(100)),  // the gap up to it ends with the sound
                     "SFE",
                     1});
    cases.push_back({"a segment past what a file cut short holds",
                     cutShort(sound),
                     {{L"a.wav", 100, 200}, {L"a.wav", 1000, 1100}, {L"b.wav", 0, 100}},
                     1,
                     sound.substr(Byte(100)),
                     "SFE",
                     1});
    cases.push_back({"a gap that begins at the sound's end",
                     StereoTrack(second),
                     {{L"a.wav", 500, 1000}, {L"b.wav", 0, 100}},
                     0,
                     second.substr(Byte(500)) + bHeard,
                     "SFSFE",
                     2});
    cases.push_back({"a segment that the sound's end cuts short", StereoTrack(second), {{L"a.wav", 800, 1500}}, 0,
                     second.substr(Byte(800)), "SFE", 1});
    cases.push_back({"a segment that the end of a file cut short cuts short", cutShort(second),
                     {{L"a.wav", 800, 1500}}, 0, second.substr(Byte(800)), "SFE", 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddTrack(L"a.wav", c.a);
        CountingProbe watching;
        RecordingHost caseHost(c.table);
        (void)PlayWatched(caseHost, watching);
        EXPECT_EQ(caseHost.Missing(), c.dialogs) << c.what;
        EXPECT_TRUE(SameBytes(watching.Written(), c.written)) << c.what;
        EXPECT_EQ(KindsOf(caseHost.AllReports()), c.kinds) << c.what;
        EXPECT_EQ(watching.Succeeded(WaveOutCall::Open), c.opened) << c.what;
        EXPECT_EQ(watching.Succeeded(WaveOutCall::Open), watching.Succeeded(WaveOutCall::Close)) << c.what;
    }
}

// A segment, the gap after it and the next segment meet exactly: each range
// goes on where the one before it ended, so that no block (no sample of
// 16-bit sound) is heard twice; rounded on its own, a range's start would go
// down to the block that the end before it went up to. Compressed blocks
// larger than a chunk: each chunk holds whole blocks, and every byte of every
// range reaches the device, the segments reported in order. (Offsets fall on
// whole blocks, on pairs of them where a block is odd.)
TEST_F(Playback, ConsecutiveRangesMeetExactlyAndReachTheDeviceWhole) {
    struct Span {
        unsigned first, end;  // blocks
    };
    struct Case {
        const char* what;
        std::string format;
        std::uint16_t blockAlign;
        std::string sound;
        std::vector<TestSegment> table;
        std::vector<Span> ranges;  // the first segment, the gap, the second segment
    };
    const std::vector<Case> cases = {
        // 44100 bytes a second: 0 to 441 is samples 0 to 221, on to 882
        // samples 221 to 441, on to 1323 samples 441 to 662.
        {"16-bit mono whose segment ends at an odd byte",
         Format(WAVE_FORMAT_PCM, 1, 22050, 16).body,
         2,
         Sound(2000),
         {{L"a.wav", 0, 10}, {L"a.wav", 20, 30}},
         {{0, 221}, {221, 441}, {441, 662}}},
        // 44118 bytes a second: 0 to 44118 is blocks 0 to 3, on to 66177
        // blocks 3 to 5, on to 176472 blocks 5 to 11.
        {"IMA ADPCM stereo in blocks of 16384 bytes",
         ImaAdpcmFields(2, 44100, 16384, ImaAdpcmSamplesPerBlock(2, 16384)),
         16384,
         ImaAdpcmSound(2, 16384, 12),
         {{L"a.wav", 0, 1000}, {L"a.wav", 1500, 4000}},
         {{0, 3}, {3, 5}, {5, 11}}},
        // 11038 bytes a second, in pairs of blocks: 0 to 22076 is blocks 0 to
        // 6; the gap on to 27595 ends within them, so it is empty; on to 88304
        // is blocks 6 to 18.
        {"MS ADPCM mono in blocks of 5001 bytes",
         MsAdpcmFields(1, 22050, 5001, MsAdpcmSamplesPerBlock(1, 5001)),
         5001,
         MsAdpcmSound(1, 5001, 20),
         {{L"a.wav", 0, 2000}, {L"a.wav", 2500, 8000}},
         {{0, 6}, {6, 6}, {6, 18}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(e2e::audio::Reset());
        SCOPED_TRACE(c.what);
        AddTrack(L"a.wav", Riff({{"fmt ", c.format}, {"data", c.sound}}));
        CountingProbe watching;
        RecordingHost caseHost(c.table);
        const unsigned playback = PlayWatched(caseHost, watching);
        std::string expected;
        for (const Span& span : c.ranges)
            expected += c.sound.substr(span.first * c.blockAlign, (span.end - span.first) * c.blockAlign);
        EXPECT_EQ(caseHost.Missing(), 0) << c.what;
        EXPECT_TRUE(SameBytes(watching.Written(), expected)) << c.what;
        for (unsigned size : watching.Writes()) EXPECT_EQ(size % c.blockAlign, 0u) << c.what << ": a chunk of " << size;
        EXPECT_EQ(caseHost.Reports(), (std::vector<Report>{{'S', 0, playback}, {'F', 0, playback}, {'S', 1, playback},
                                                           {'F', 1, playback}}))
            << c.what;
        EXPECT_TRUE(e2e::audio::WaitForBytes(1, 10000)) << c.what << ": nothing was heard";
        EXPECT_EQ(watching.Succeeded(WaveOutCall::Prepare), watching.Succeeded(WaveOutCall::Unprepare)) << c.what;
    }
}

// A segment that ends inside the block that the range before it was rounded
// up to holds no byte of its own: every byte of its sound went with that
// block, and none is heard twice. It is lit while that block plays, from the
// byte the block begins at to the byte it ends at, between the segment
// before it and the one after, so that no segment of the table goes unlit.
// Where the block is one of several in the range's last chunk, it goes to
// the device as a chunk of its own, so that its beginning can be seen.
TEST_F(Playback, ASegmentInsideTheBlockTheRangeBeforeItEndsInIsLitWhileThatBlockPlays) {
    struct Case {
        const char* what;
        std::string format;
        std::string sound;
        std::vector<TestSegment> table;
        unsigned heardBytes;               // from byte 0, each once, in order
        std::vector<std::string> placed;   // the reports, at the bytes given back
    };
    const std::vector<Case> cases = {
        // 11038 bytes a second in pairs of blocks (10002 bytes, 906 ms), one
        // a chunk: segment 0 to 2000 ms ends within bytes 20004 to 30006,
        // and segment 1, to 2500 ms, lies wholly in them.
        {"MS ADPCM mono in blocks of 5001 bytes",
         MsAdpcmFields(1, 22050, 5001, MsAdpcmSamplesPerBlock(1, 5001)),
         MsAdpcmSound(1, 5001, 20),
         {{L"a.wav", 0, 2000}, {L"a.wav", 2000, 2500}, {L"a.wav", 2500, 8000}},
         90018,
         {"S0@0", "F0@20004", "S1@20004", "F1@30006", "S2@30006", "F2@90018"}},
        // 4006 bytes a second in blocks of 2048 bytes (511 ms), several a
        // chunk: segment 0 to 2560 ms ends within bytes 10240 to 12288, which
        // go as a chunk of their own, and segment 1, 2600 to 3000 ms, lies
        // wholly in them.
        {"IMA ADPCM mono at 8 kHz in blocks of 2048 bytes",
         ImaAdpcmFields(1, 8000, 2048, ImaAdpcmSamplesPerBlock(1, 2048)),
         ImaAdpcmSound(1, 2048, 12),
         {{L"a.wav", 0, 2560}, {L"a.wav", 2600, 3000}, {L"a.wav", 3100, 5000}},
         20480,
         {"S0@0", "F0@10240", "S1@10240", "F1@12288", "S2@14336", "F2@20480"}},
        // The same, but the track ends with bytes 10240 to 12288: segment 1
        // begins within the sound, though the range before it was rounded
        // up to the sound's end, and is heard and lit with that last block.
        {"IMA ADPCM mono at 8 kHz, the segment inside the track's last block",
         ImaAdpcmFields(1, 8000, 2048, ImaAdpcmSamplesPerBlock(1, 2048)),
         ImaAdpcmSound(1, 2048, 6),
         {{L"a.wav", 0, 2560}, {L"a.wav", 2600, 3000}},
         12288,
         {"S0@0", "F0@10240", "S1@10240", "F1@12288"}},
        // Each odd segment lies in the last block of the even one before it,
        // which goes as the second of that range's two chunks: the ring's
        // slots 1, 3 and again 1 are handed over, the last after the chunk
        // that slot held before has come back and the slot is filled anew.
        {"IMA ADPCM mono at 8 kHz, the ring's slots handed over as it comes round",
         ImaAdpcmFields(1, 8000, 2048, ImaAdpcmSamplesPerBlock(1, 2048)),
         ImaAdpcmSound(1, 2048, 12),
         {{L"a.wav", 0, 700},
          {L"a.wav", 700, 900},
          {L"a.wav", 900, 1800},
          {L"a.wav", 1800, 2000},
          {L"a.wav", 2000, 2800},
          {L"a.wav", 2800, 3000},
          {L"a.wav", 3000, 3500}},
         14336,
         {"S0@0", "F0@2048", "S1@2048", "F1@4096", "S2@4096", "F2@6144", "S3@6144", "F3@8192", "S4@8192",
          "F4@10240", "S5@10240", "F5@12288", "S6@12288", "F6@14336"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(e2e::audio::Reset());
        SCOPED_TRACE(c.what);
        AddTrack(L"a.wav", Riff({{"fmt ", c.format}, {"data", c.sound}}));
        CountingProbe watching;
        PlacedReportsHost caseHost(c.table, watching);
        (void)PlayWatched(caseHost, watching);
        EXPECT_EQ(caseHost.Missing(), 0);
        EXPECT_TRUE(SameBytes(watching.Written(), c.sound.substr(0, c.heardBytes)));
        EXPECT_EQ(caseHost.Placed(), c.placed);
        EXPECT_EQ(watching.Succeeded(WaveOutCall::Prepare), watching.Succeeded(WaveOutCall::Unprepare));
    }
}

TEST_F(Playback, ATrackOfFewerThan1000BytesASecondHasALength) {
    AddTrack(L"slow.wav", Riff({Format(WAVE_FORMAT_PCM, 1, 500, 8), {"data", Sound(1500)}}));
    host.SetTable({{L"slow.wav", 0, 10}});
    PlayToTheEnd(0);
    EXPECT_EQ(GetCurrentFileDuration().ToMilliseconds(), 3000u);
    EXPECT_EQ(SegmentAudioPlayer::FileEndTime().Seconds(), 3);
}

TEST(FileEndTime, IsTheLengthOfTheTrackOpenedLastInWholeSeconds) {
    const PlayTime kept = GetCurrentFileDuration();
    GetCurrentFileDuration().FromMilliseconds(3608181);  // 1 h 0 min 8 s 181 ms
    const TrackTime end = SegmentAudioPlayer::FileEndTime();
    EXPECT_EQ(end.Hours(), 1);
    EXPECT_EQ(end.Minutes(), 0);
    EXPECT_EQ(end.Seconds(), 8);
    EXPECT_EQ(end.Milliseconds(), 0);
    GetCurrentFileDuration() = kept;
}

}  // namespace
