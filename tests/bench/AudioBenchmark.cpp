// Measures reading aloud where a listener feels it, on the sample edition
// and the wave output that tools/bench captures into a file (faster than
// real time): from the right click to the first chunk written to the
// device; from a chunk's return to the repaint that lights the next
// segment; the worker's processor time per minute of sound; the start of a
// playback while another still plays; and whether the device ever ran out
// of chunks within a track. Prints one line per figure to audio-benchmark.txt.
#include <windows.h>

#include "Clock.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "audio/SegmentAudioPlayer.h"
#include "audio/WaveOut.h"
#include "resources/resource.h"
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
            break;
        case WaveOutCall::Unprepare:
            if (held > 0) --held;
            lastReturn = now;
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
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    FILE* out = fopen("audio-benchmark.txt", "w");
    if (!out) return 1;
    SetWaveOutProbe(&watch);
    Application* application = Application::Instance();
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

    fclose(out);
    SetWaveOutProbe(nullptr);
    DestroyWindow(reader.Hwnd());
    (void)application->StopPlayback(2000);
    return 0;
}
