// Measures reading aloud where a listener feels it, on the sample edition
// and the wave output that tools/bench captures into a file (faster than
// real time): from the right click to the first chunk written to the
// device; from a chunk's return to the repaint that lights the next
// segment; the worker's processor time per minute of sound; the start of a
// playback while another still plays; whether the device ever ran out of
// chunks within a track; and the silence that the device filled in within a
// track, in each sample format of the sample edition, with the chunks marked
// as loops of one pass and as plain buffers; and the right click to the first
// chunk for a track whose sound lies behind millions of empty chunks. Prints
// one line per figure to audio-benchmark.txt.
#include <windows.h>

#include "Clock.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "audio/SegmentAudioPlayer.h"
#include "audio/WaveOut.h"
#include "resources/resource.h"
#include "tests/e2e/harness/AudioCapture.h"
#include "tests/e2e/harness/WorkFolder.h"
#include "tests/unit/DamagedTracks.h"
#include "edition/EditionWindow.h"
#include "window/Application.h"
#include "window/ReaderWindow.h"

namespace {
double ThreadCpuMs(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!thread || !GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return static_cast<double>(k.QuadPart + u.QuadPart) / 10000.0;
}

// Watches the player's calls of the wave output from its worker thread.
class Watch : public WaveOutProbe {
public:
    void Preparing(WAVEHDR& header) override {
        const long flags = chunkFlags.load();
        if (flags >= 0) header.dwFlags = static_cast<DWORD>(flags);
    }

    void After(WaveOutCall call, MMRESULT result, const WAVEHDR* header) override {
        if (result != MMSYSERR_NOERROR) return;
        const double now = Now();
        switch (call) {
        case WaveOutCall::Open:
            held = 0;
            firstOfTrack = true;
            break;
        case WaveOutCall::Write:
            if (firstWrite.load() == 0) firstWrite = now;
            if (!firstOfTrack && held == 0) ++foundEmpty;
            firstOfTrack = false;
            ++held;
            bytesWritten += header ? header->dwBufferLength : 0;
            ++writes;
            if (keepBytes && header) {
                written.append(header->lpData, header->dwBufferLength);
                chunkEnds.push_back(written.size());
            }
            break;
        case WaveOutCall::Unprepare:
            if (held > 0) --held;
            lastReturn = now;
            ++returned;
            break;
        case WaveOutCall::Close:
            // The system reports a thread's times to the thread itself.
            workerCpuMs = ThreadCpuMs(GetCurrentThread());
            break;
        default:
            break;
        }
    }

    std::atomic<double> firstWrite{0};
    std::atomic<double> lastReturn{0};
    std::atomic<unsigned long long> bytesWritten{0};
    // Writes within a track that found the device holding no chunk: the
    // sound had run out before them, a gap.
    std::atomic<unsigned> foundEmpty{0};
    // Processor time of the worker that closed the device last.
    std::atomic<double> workerCpuMs{-1};
    std::atomic<unsigned> writes{0};
    std::atomic<unsigned> returned{0};  // chunks the device has given back
    // The flags every chunk is prepared with, or -1 for the player's own.
    std::atomic<long> chunkFlags{-1};
    // What was written, and where each chunk ended in it: kept while
    // `keepBytes` is set, by the worker; read once the worker has ended.
    std::atomic<bool> keepBytes{false};
    std::string written;
    std::vector<size_t> chunkEnds;

private:
    unsigned held = 0;  // worker thread only
    bool firstOfTrack = false;
};

Watch watch;

// Runs the window's messages for up to `ms`, or until `done` holds; calls
// `onDispatched` after each message.
template <typename Done, typename After>
void Pump(double ms, Done done, After onDispatched) {
    const double end = Now() + ms;
    MSG message;
    while (Now() < end && !done()) {
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
        onDispatched(message);
    }
}
template <typename Done>
void Pump(double ms, Done done) {
    Pump(ms, done, [](const MSG&) {});
}

void RightClick(ReaderWindow& reader, unsigned segment) {
    const Rect& box = reader.SegmentRegions().At(segment).At(0);
    const int x = box.Left() + box.Width() / 2;
    const int y = box.Top() + box.Height() / 2 - reader.ScrollOffset();
    SendMessage(reader.Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

// The median and the worst of a set of samples; -1 when there is none.
double Median(std::vector<double> samples) {
    if (samples.empty()) return -1;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}
double Worst(const std::vector<double>& samples) {
    return samples.empty() ? -1 : *std::max_element(samples.begin(), samples.end());
}

void Report(FILE* out, const char* what, double value, const char* unit) {
    fprintf(out, "%-60s %9.3f %s\n", what, value, unit);
}

const unsigned kFirstOfTrack32 = 7481;

// Silence in a captured stream that is not in what was written: where the
// device ran dry and filled in. Compared byte by byte, silence in the
// capture matching written silence first; the sample's tones hold no silent
// byte, so every run shows where the tone resumes.
struct FilledSilence {
    std::vector<size_t> insideBytes;     // each run between the first and the last written byte
    std::vector<size_t> insideAtChunk;   // the written chunk (from 1) that the run follows
    size_t leadingBytes = 0;             // before the first written byte
    bool otherBytes = false;             // sound that was not written, or written sound missing
    size_t heard = 0;                    // written bytes found in order
    size_t partsAt = 0;                  // captured byte where sound that was not written begins
};

// A stopped playback is heard only up to its stop: the device drops what it
// still holds. Only the first `mustHear` written bytes must all be heard.
FilledSilence FindFilledSilence(const std::string& captured, const std::string& written,
                                const std::vector<size_t>& chunkEnds, size_t mustHear, char silence) {
    FilledSilence found;
    size_t matched = 0;
    size_t run = 0;
    auto endRun = [&] {
        if (run == 0) return;
        if (matched == 0) {
            found.leadingBytes += run;
        } else if (matched < written.size()) {
            found.insideBytes.push_back(run);
            const size_t chunk = static_cast<size_t>(
                std::upper_bound(chunkEnds.begin(), chunkEnds.end(), matched - 1) - chunkEnds.begin());
            found.insideAtChunk.push_back(chunk + 1);
        }
        run = 0;
    };
    for (size_t at = 0; at < captured.size(); ++at) {
        const char byte = captured[at];
        if (matched < written.size() && byte == written[matched]) {
            endRun();
            ++matched;
        } else if (byte == silence) {
            ++run;
        } else {
            found.otherBytes = true;
            found.heard = matched;
            found.partsAt = at;
            return found;
        }
    }
    found.heard = matched;
    found.partsAt = captured.size();
    if (matched < mustHear) found.otherBytes = true;
    return found;
}

struct FlagSet {
    const char* name;
    DWORD flags;
};

struct FormatFolder {
    const char* name;
    const wchar_t* folder;  // beside the sample folder, where the benchmark runs
    unsigned blockAlign;
    unsigned bytesPerMs;    // rounded down; for the figures only
    char silence;
};

struct SilenceFigures {
    unsigned playbacks = 0;
    unsigned withSilence = 0;
    unsigned unreadable = 0;  // no single stream of the written bytes and silence
    std::vector<double> runSamples;
    std::vector<size_t> runChunks;
    size_t leadingBytes = 0;
};
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    FILE* out = fopen("audio-benchmark.txt", "w");
    if (!out) return 1;
    SetWaveOutProbe(&watch);
    Application* application = Application::Create(AllocateReaderWindow);
    if (!application || !application->Window()) return 1;
    ReaderWindow& reader = *application->Window();
    // Started as the program starts it: the frame shown, the page painted.
    if (!application->Start(instance, SW_SHOWMAXIMIZED)) return 1;
    reader.GoToChapter(IDM_CHAPTER_FIRST + 9);
    Pump(300, [] { return false; });
    SegmentAudioPlayer& player = *reader.Player();

    // 1. A right click to the first chunk written, 20 times: click, wait for
    // the first chunk, stop, and let the worker end.
    std::vector<double> toFirstChunk;
    for (int i = 0; i < 20; ++i) {
        watch.firstWrite = 0;
        const double click = Now();
        RightClick(reader, kFirstOfTrack32 + static_cast<unsigned>(i % 5));
        Pump(2000, [] { return watch.firstWrite.load() != 0; });
        if (watch.firstWrite.load() != 0) toFirstChunk.push_back(watch.firstWrite.load() - click);
        RightClick(reader, 0);
        if (!player.WaitUntilIdle(5000)) break;
        Pump(20, [] { return false; });
    }
    // The first playback after start loads the sound library and its drivers.
    Report(out, "first right click after start to first chunk written", toFirstChunk.empty() ? -1 : toFirstChunk[0],
           "ms");
    Report(out, "right click to first chunk written (median of 20)", Median(toFirstChunk), "ms");
    Report(out, "right click to first chunk written (worst of 20)", Worst(toFirstChunk), "ms");

    // 2. A playback of a minute of sound: each report of a new segment, from
    // the return of the chunk that ended the segment before to the end of the
    // paint that shows the new one lit; the worker's processor time.
    watch.bytesWritten = 0;
    watch.foundEmpty = 0;
    std::vector<double> toRepaint;
    double returned = 0;
    bool litPending = false;
    int reports = 0;
    const double started = Now();
    RightClick(reader, kFirstOfTrack32);
    const unsigned long long minute = 44100ull * 60;
    Pump(
        120000, [&] { return watch.bytesWritten.load() >= minute; },
        [&](const MSG& message) {
            // The first segment is lit by the first write, not by a return.
            if (message.message == WM_SEGMENT_STARTED && ++reports > 1) {
                returned = watch.lastReturn.load();
                litPending = true;
            } else if (message.message == WM_PAINT && litPending) {
                toRepaint.push_back(Now() - returned);
                litPending = false;
            }
        });
    const double streamed = Now() - started;
    RightClick(reader, 0);
    (void)player.WaitUntilIdle(10000);
    const double soundMinutes = static_cast<double>(watch.bytesWritten.load()) / (44100.0 * 60.0);
    const double workerCpu = watch.workerCpuMs.load();
    Report(out, "chunk's return to repaint of the next segment (median)", Median(toRepaint), "ms");
    Report(out, "chunk's return to repaint of the next segment (worst)", Worst(toRepaint), "ms");
    Report(out, "segments lit by a return during the minute", static_cast<double>(toRepaint.size()), "");
    Report(out, "worker processor time per minute of sound", workerCpu / soundMinutes, "ms");
    Report(out, "  as a share of one core at real-time pace", workerCpu / soundMinutes / 600.0, "%");
    Report(out, "  wall time to stream that minute to the captured device", streamed, "ms");
    Report(out, "writes within a track that found the device empty", watch.foundEmpty.load(), "");

    // 3. A start while a playback plays: the click that stops it and the
    // click that starts anew, to the new playback's first chunk, which
    // waits for the old playback's queued chunks.
    std::vector<double> restart;
    for (int i = 0; i < 10; ++i) {
        RightClick(reader, kFirstOfTrack32);
        watch.firstWrite = 0;
        Pump(2000, [] { return watch.firstWrite.load() != 0; });
        Pump(300, [] { return false; });
        RightClick(reader, 0);  // stops
        watch.firstWrite = 0;
        const double click = Now();
        RightClick(reader, kFirstOfTrack32 + 1);
        Pump(5000, [] { return watch.firstWrite.load() != 0; });
        if (watch.firstWrite.load() != 0) restart.push_back(watch.firstWrite.load() - click);
        RightClick(reader, 0);
        if (!player.WaitUntilIdle(5000)) break;
    }
    Report(out, "start while playing to new first chunk (median of 10)", Median(restart), "ms");
    Report(out, "start while playing to new first chunk (worst of 10)", Worst(restart), "ms");

    // 4. Silence filled in within a track: per sample format and set of chunk
    // flags, playbacks from one of track 32's first segments, stopped once
    // the device has given back eight chunks (the stop drops those queued
    // behind them), and drained; the two flag sets take turns, so both meet
    // the same load.
    const FlagSet flagSets[] = {{"loop of one pass (BEGINLOOP|ENDLOOP)", WHDR_BEGINLOOP | WHDR_ENDLOOP},
                                {"plain (0)", 0}};
    const FormatFolder formats[] = {
        {"16-bit mono 22.05 kHz", L".", 2, 44, '\0'},
        {"8-bit mono 8 kHz", L"..\\sample-pcm8-mono-8k", 1, 8, '\x80'},
        {"16-bit stereo 44.1 kHz", L"..\\sample-pcm16-stereo-44k", 4, 176, '\0'},
    };
    const int kSilencePlaybacks = 20;
    const unsigned kChunksPerPlayback = 8;
    wchar_t sampleFolder[MAX_PATH];
    const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, sampleFolder);
    fprintf(out, "\nSilence filled in within a track (%d playbacks of %u chunks per format and flag set)\n",
            kSilencePlaybacks, kChunksPerPlayback);
    for (const FormatFolder& format : formats) {
        if (folderLength == 0 || folderLength >= MAX_PATH || !SetCurrentDirectoryW(sampleFolder) ||
            !SetCurrentDirectoryW(format.folder)) {
            fprintf(out, "%s: no such folder\n", format.name);
            continue;
        }
        SilenceFigures figures[2];
        for (int i = 0; i < kSilencePlaybacks; ++i) {
            for (int set = 0; set < 2; ++set) {
                if (!e2e::audio::Reset()) break;
                watch.chunkFlags = static_cast<long>(flagSets[set].flags);
                watch.written.clear();
                watch.chunkEnds.clear();
                watch.writes = 0;
                watch.returned = 0;
                watch.keepBytes = true;
                RightClick(reader, kFirstOfTrack32 + static_cast<unsigned>(i % 5));
                Pump(30000, [&] { return watch.returned.load() >= kChunksPerPlayback; });
                RightClick(reader, 0);
                if (!player.WaitUntilIdle(30000)) break;
                watch.keepBytes = false;
                SilenceFigures& f = figures[set];
                ++f.playbacks;
                const size_t mustHear = watch.chunkEnds.size() >= kChunksPerPlayback
                                            ? watch.chunkEnds[kChunksPerPlayback - 1]
                                            : watch.written.size();
                (void)e2e::audio::WaitForBytes(mustHear, 5000);
                const auto streams = e2e::audio::Streams();
                if (streams.size() != 1) {
                    ++f.unreadable;
                    continue;
                }
                const FilledSilence found =
                    FindFilledSilence(streams[0], watch.written, watch.chunkEnds, mustHear, format.silence);
                if (found.otherBytes) {
                    ++f.unreadable;
                    if (f.unreadable == 1) {
                        fprintf(out, "%s, %s: first unreadable stream: %zu of %zu written bytes heard in order,"
                                     " then other sound at captured byte %zu of %zu\n",
                                format.name, flagSets[set].name, found.heard, watch.written.size(), found.partsAt,
                                streams[0].size());
                    }
                }
                if (!found.insideBytes.empty()) ++f.withSilence;
                for (size_t k = 0; k < found.insideBytes.size(); ++k) {
                    f.runSamples.push_back(static_cast<double>(found.insideBytes[k] / format.blockAlign));
                    f.runChunks.push_back(found.insideAtChunk[k]);
                }
                f.leadingBytes += found.leadingBytes;
            }
        }
        watch.chunkFlags = -1;
        for (int set = 0; set < 2; ++set) {
            const SilenceFigures& f = figures[set];
            double samples = 0;
            for (double run : f.runSamples) samples += run;
            const double rate = format.bytesPerMs / static_cast<double>(format.blockAlign);  // samples a ms
            fprintf(out, "%-24s %-38s playbacks %2u, with silence inside %2u, runs %3zu, samples %7.0f (%.1f ms),"
                         " longest run %5.0f samples, median run %5.0f; leading silence %zu bytes; unreadable %u\n",
                    format.name, flagSets[set].name, f.playbacks, f.withSilence, f.runSamples.size(), samples,
                    samples / rate, Worst(f.runSamples), Median(f.runSamples), f.leadingBytes, f.unreadable);
            if (!f.runChunks.empty()) {
                fprintf(out, "%-24s %-38s runs after chunk:", "", "");
                for (size_t chunk : f.runChunks) fprintf(out, " %zu", chunk);
                fprintf(out, "\n");
            }
        }
    }
    (void)SetCurrentDirectoryW(sampleFolder);

    // 5. Track 32 with 2,500,000 empty chunks (20 MB) between its RIFF header
    // and its format, in a folder of its own beside the sample: the walk
    // over them is what the right click waits for.
    const unsigned kEmptyChunks = 2500000;
    std::string track;
    std::vector<double> behindChunks;
    const bool folderMade =
        CreateDirectoryW(L"..\\bench-many-chunks", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    if (e2e::ReadWholeFile(L"mrg9_32.WAV", track) && track.size() > 12 && folderMade &&
        SetCurrentDirectoryW(L"..\\bench-many-chunks")) {
        if (wavefiles::WriteFile(L"mrg9_32.WAV", damaged::WithEmptyChunksFirst(track, kEmptyChunks))) {
            for (int i = 0; i < 5; ++i) {
                watch.firstWrite = 0;
                const double click = Now();
                RightClick(reader, kFirstOfTrack32 + static_cast<unsigned>(i));
                Pump(60000, [] { return watch.firstWrite.load() != 0; });
                if (watch.firstWrite.load() != 0) behindChunks.push_back(watch.firstWrite.load() - click);
                RightClick(reader, 0);
                if (!player.WaitUntilIdle(60000)) break;
            }
        }
        (void)SetCurrentDirectoryW(sampleFolder);
    }
    fprintf(out, "\n");
    Report(out, "right click to first chunk, behind 2.5 million chunks (median of 5)", Median(behindChunks), "ms");

    fclose(out);
    SetWaveOutProbe(nullptr);
    DestroyWindow(reader.Hwnd());
    (void)application->StopPlayback(2000);
    return 0;
}
