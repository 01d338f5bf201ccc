#pragma once

// What the sound player's tests stand on: a host that serves a table of
// their own and records what the player reports, and a probe that counts
// the player's calls of the wave output and can have one of them fail.

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/PlaybackHost.h"
#include "audio/WaveOut.h"
#include "tests/e2e/harness/WaveFile.h"

struct TestSegment {
    std::wstring track;
    unsigned startMs;
    unsigned endMs;
};

struct Report {
    char kind;  // 'S' started, 'F' finished, 'E' the playback ended by itself (index -1)
    int index;
    unsigned playback;
    bool operator==(const Report& o) const { return kind == o.kind && index == o.index && playback == o.playback; }
};

inline void PrintTo(const Report& report, std::ostream* out) {
    *out << report.kind << report.index << " of playback " << report.playback;
}

class RecordingHost : public PlaybackHost {
public:
    explicit RecordingHost(std::vector<TestSegment> segments = {}) : table(std::move(segments)) {}

    void SetTable(std::vector<TestSegment> segments) { table = std::move(segments); }

    bool GetSegment(unsigned index, Segment& out) override {
        Segment fallback;
        if (index >= table.size()) {
            out.MakeGap(fallback.TrackName(), fallback.StartTime(), fallback.EndTime(), 0, 0, 0);
            return false;
        }
        const TestSegment& s = table[index];
        WideString name;
        WideString::Assign(name, s.track.c_str());
        TrackTime start, end;
        start.SetTime(0, s.startMs / 60000, s.startMs / 1000 % 60, s.startMs % 1000);
        end.SetTime(0, s.endMs / 60000, s.endMs / 1000 % 60, s.endMs % 1000);
        out.MakeGap(name, start, end, 1, 0, 0);
        return true;
    }
    void SegmentFinished(int index, unsigned playback) override { Record({'F', index, playback}); }
    void SegmentStarted(int index, unsigned playback) override { Record({'S', index, playback}); }
    void PlaybackEnded(unsigned playback) override { Record({'E', -1, playback}); }
    void TrackMissing() override {
        std::lock_guard<std::mutex> guard(mutex);
        ++missing;
    }

    // The segment reports, in order.
    std::vector<Report> Reports() {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<Report> segments;
        for (const Report& r : reports) {
            if (r.kind != 'E') segments.push_back(r);
        }
        return segments;
    }
    // Every report in order, the ends of playbacks included.
    std::vector<Report> AllReports() {
        std::lock_guard<std::mutex> guard(mutex);
        return reports;
    }
    // Every report of playback `playback`, its end included, in order.
    std::vector<Report> ReportsOf(unsigned playback) {
        std::vector<Report> of;
        for (const Report& r : AllReports())
            if (r.playback == playback) of.push_back(r);
        return of;
    }
    int Missing() {
        std::lock_guard<std::mutex> guard(mutex);
        return missing;
    }
    // The segments that a window applying the reports in order would show lit.
    std::set<int> LitAtEnd() {
        std::set<int> lit;
        for (const Report& r : Reports()) {
            if (r.kind == 'S') lit.insert(r.index);
            if (r.kind == 'F') lit.erase(r.index);
        }
        return lit;
    }

private:
    void Record(const Report& report) {
        std::lock_guard<std::mutex> guard(mutex);
        reports.push_back(report);
    }

    std::vector<TestSegment> table;
    std::mutex mutex;
    std::vector<Report> reports;
    int missing = 0;
};

// The kinds of `reports` in order, as "SFE".
inline std::string KindsOf(const std::vector<Report>& reports) {
    std::string kinds;
    for (const Report& r : reports) kinds += r.kind;
    return kinds;
}

class CountingProbe : public WaveOutProbe {
public:
    // Makes `count` calls of `call` from the `nth` (from 1) on return `result` instead.
    void FailAt(WaveOutCall call, unsigned nth, MMRESULT result, unsigned count = 1) {
        std::lock_guard<std::mutex> guard(mutex);
        failCall = call;
        failAt = nth;
        failCount = count;
        failWith = result;
    }

    // Holds every call of `call` until Release: a device that takes its time
    // to answer, so that a playback is still going while a test looks.
    void HoldAt(WaveOutCall call) {
        std::lock_guard<std::mutex> guard(mutex);
        holding = true;
        heldCall = call;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            holding = false;
        }
        released.notify_all();
    }
    // Whether a call is being held now.
    bool Held() {
        std::lock_guard<std::mutex> guard(mutex);
        return held > 0;
    }

    MMRESULT Before(WaveOutCall call) override {
        std::unique_lock<std::mutex> guard(mutex);
        if (holding && call == heldCall) {
            ++held;
            released.wait(guard, [&] { return !holding; });
            --held;
        }
        const unsigned seen = ++calls[static_cast<int>(call)];
        const bool failing = call == failCall && seen >= failAt && seen - failAt < failCount;
        return failing ? failWith : MMSYSERR_NOERROR;
    }

    void After(WaveOutCall call, MMRESULT result, const WAVEHDR* header) override {
        std::lock_guard<std::mutex> guard(mutex);
        if (result != MMSYSERR_NOERROR) return;
        ++succeeded[static_cast<int>(call)];
        if (call == WaveOutCall::Open && ++openNow > mostOpen) mostOpen = openNow;
        if (call == WaveOutCall::Close) --openNow;
        if (call == WaveOutCall::Write && header) {
            writes.push_back(header->dwBufferLength);
            written.append(header->lpData, header->dwBufferLength);
        }
        if (call == WaveOutCall::Unprepare && header) returnedBytes += header->dwBufferLength;
    }

    unsigned Succeeded(WaveOutCall call) {
        std::lock_guard<std::mutex> guard(mutex);
        return succeeded[static_cast<int>(call)];
    }
    // Every call made, whatever it answered.
    unsigned Calls(WaveOutCall call) {
        std::lock_guard<std::mutex> guard(mutex);
        return calls[static_cast<int>(call)];
    }
    std::vector<unsigned> Writes() {
        std::lock_guard<std::mutex> guard(mutex);
        return writes;
    }
    // The bytes of every chunk written, in order.
    std::string Written() {
        std::lock_guard<std::mutex> guard(mutex);
        return written;
    }
    int MostOpenAtOnce() {
        std::lock_guard<std::mutex> guard(mutex);
        return mostOpen;
    }
    // The bytes of the chunks that the device has given back and the player
    // has let go of: how far the sound has come.
    unsigned long long ReturnedBytes() {
        std::lock_guard<std::mutex> guard(mutex);
        return returnedBytes;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    WaveOutCall heldCall = WaveOutCall::Open;
    int held = 0;
    static constexpr int kCallKinds = static_cast<int>(WaveOutCall::CountDevices) + 1;
    unsigned calls[kCallKinds] = {};
    unsigned succeeded[kCallKinds] = {};
    WaveOutCall failCall = WaveOutCall::Open;
    unsigned failAt = 0;
    unsigned failCount = 0;
    MMRESULT failWith = MMSYSERR_NOERROR;
    int openNow = 0;
    int mostOpen = 0;
    std::vector<unsigned> writes;
    std::string written;
    unsigned long long returnedBytes = 0;
};

// Records each segment report with how far the sound had come when it was
// made, as "S1@20004": the bytes that the device had given back. A segment
// is lit while the sound that holds it plays when it starts at the byte where
// that sound's chunk begins and finishes where it ends.
class PlacedReportsHost : public RecordingHost {
public:
    PlacedReportsHost(std::vector<TestSegment> segments, CountingProbe& device)
        : RecordingHost(std::move(segments)), device(device) {}
    void SegmentFinished(int index, unsigned playback) override {
        Place('F', index);
        RecordingHost::SegmentFinished(index, playback);
    }
    void SegmentStarted(int index, unsigned playback) override {
        Place('S', index);
        RecordingHost::SegmentStarted(index, playback);
    }
    std::vector<std::string> Placed() {
        std::lock_guard<std::mutex> guard(mutex);
        return placed;
    }

private:
    void Place(char kind, int index) {
        const std::string report = kind + std::to_string(index) + "@" + std::to_string(device.ReturnedBytes());
        std::lock_guard<std::mutex> guard(mutex);
        placed.push_back(report);
    }
    CountingProbe& device;
    std::mutex mutex;
    std::vector<std::string> placed;
};

// Installs a probe for the life of a scope.
class ProbeInstalled {
public:
    explicit ProbeInstalled(WaveOutProbe& probe) { SetWaveOutProbe(&probe); }
    ProbeInstalled(const ProbeInstalled&) = delete;
    ProbeInstalled& operator=(const ProbeInstalled&) = delete;
    ~ProbeInstalled() { SetWaveOutProbe(nullptr); }
};

// The bytes handed to the device, compared byte for byte: nothing may stand
// in for them there. A failure says where the two part.
inline ::testing::AssertionResult SameBytes(const std::string& written, const std::string& expected) {
    if (written == expected) return ::testing::AssertionSuccess();
    const auto parted = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure() << written.size() << " bytes where " << expected.size()
                                         << " were expected, parting at byte " << (parted.first - written.begin());
}

// The sound that a device played: the expected bytes, with nothing but whole
// frames of the silence that it fills in where it runs dry (see SoundMismatch).
inline ::testing::AssertionResult HeardBytes(const std::string& captured, const std::string& expected,
                                             const e2e::DeviceSilence& silence) {
    const auto mismatch = e2e::SoundMismatch(captured, expected, silence);
    if (!mismatch) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << captured.size() << " bytes where " << expected.size()
                                         << " were expected, parting at captured byte " << *mismatch;
}
