#pragma once

// What the sound player's tests against the real wave output share: a
// scratch folder for the tracks, a probe on the wave output, a host that
// records the reports, and a player; the tests' ALSA file device captures
// what is heard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SegmentAudioPlayer.h"
#include "tests/e2e/harness/AudioCapture.h"
#include "tests/unit/PlayerTestSupport.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/WaveFiles.h"

// 16-bit stereo 44.1 kHz: 176.4 bytes a millisecond, 4 a frame.
inline unsigned Byte(unsigned ms) { return ms * 1764 / 10; }
inline const e2e::DeviceSilence kStereoSilence{4, '\0'};

inline const DWORD kPlaybackTimeoutMs = 30000;

class Playback : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(e2e::audio::Reset()); }

    void AddTrack(const wchar_t* name, const std::string& bytes) { ASSERT_TRUE(wavefiles::WriteFile(name, bytes)); }

    // Plays from `first` until the playback ends by itself.
    unsigned PlayToTheEnd(unsigned first) {
        const unsigned playback = player.Play(first);
        EXPECT_NE(playback, 0u);
        EXPECT_TRUE(player.WaitUntilIdle(kPlaybackTimeoutMs)) << "the playback did not end";
        return playback;
    }

    // The captured streams, once `bytes` have arrived in all.
    static std::vector<std::string> Captured(size_t bytes) {
        EXPECT_TRUE(e2e::audio::WaitForBytes(bytes, 10000)) << "fewer than " << bytes << " bytes were played";
        Sleep(100);  // anything beyond them would have arrived by now
        return e2e::audio::Streams();
    }

    // A playback from segment 0 of `caseHost`'s table by a player of its
    // own, its wave output watched by `watching`, until it ends by itself:
    // its number.
    unsigned PlayWatched(RecordingHost& caseHost, CountingProbe& watching) {
        SetWaveOutProbe(&watching);
        unsigned playback = 0;
        {
            SegmentAudioPlayer casePlayer(&caseHost);
            playback = casePlayer.Play(0);
            EXPECT_NE(playback, 0u);
            EXPECT_TRUE(casePlayer.WaitUntilIdle(kPlaybackTimeoutMs)) << "the playback did not end";
        }
        SetWaveOutProbe(&probe);
        return playback;
    }

    void ExpectDeviceClosedAsOftenAsOpened() { ExpectDeviceClosedAsOftenAsOpened(probe); }
    static void ExpectDeviceClosedAsOftenAsOpened(CountingProbe& watched) {
        EXPECT_EQ(watched.Succeeded(WaveOutCall::Open), watched.Succeeded(WaveOutCall::Close));
        EXPECT_EQ(watched.Succeeded(WaveOutCall::Prepare), watched.Succeeded(WaveOutCall::Unprepare))
            << "a prepared chunk was never given back";
        EXPECT_LE(watched.MostOpenAtOnce(), 1);
    }

    ScratchFolder folder;
    CountingProbe probe;
    ProbeInstalled installed{probe};
    RecordingHost host;
    SegmentAudioPlayer player{&host};  // last: its worker ends before the rest goes
};

