// Measures the reader where its users feel it: from process start to the end
// of the first paint of the laid-out book, the layout alone, one full paint,
// one scroll step, and the peak memory. Prints one line per figure.
#include <windows.h>

#include "Clock.h"

#include <psapi.h>
#include <stdio.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/CodePageBytes.h"
#include "document/BookDocument.h"
#include "edition/EditionWindow.h"
#include "window/Application.h"
#include "window/BookPreload.h"
#include "window/ReaderWindow.h"

namespace {
// Milliseconds since the process was created, from the system's own record.
double SinceProcessStart() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = created.dwLowDateTime;
    a.HighPart = created.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    return static_cast<double>(b.QuadPart - a.QuadPart) / 10000.0;
}

struct Summary {
    double median;
    double worst;
};

Summary Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

void Report(FILE* out, const char* what, double ms) { fprintf(out, "%-52s %9.3f ms\n", what, ms); }
void ReportMegabytes(FILE* out, const char* what, SIZE_T bytes) {
    fprintf(out, "%-52s %9.1f MB\n", what, static_cast<double>(bytes) / 1048576.0);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    FILE* out = fopen("benchmark.txt", "w");
    if (!out) return 1;
    const double sinceStartAtMain = SinceProcessStart();
    const double mainStart = Now();

    Application* application = Application::Create(AllocateReaderWindow);
    if (!application || !application->Window()) return 1;
    ReaderWindow& reader = *application->Window();
    // The steps of Application::Start, timed one by one; the book loads on
    // the preload's worker from the first step to the third.
    const double frameStart = Now();
    BookPreload preload(instance, reader);
    if (!reader.CreateFrame(instance)) return 1;
    reader.ShowFrameHoldingRedraws();
    const double shown = Now();
    CharCellArray cells;
    const bool loaded = preload.Finish(cells, reader.GetPictureLayer());
    const double bookThere = Now();
    reader.StartLoaded(loaded, &cells);
    const double startEnd = Now();
    reader.Invalidate();
    reader.DrawWholeFrame();  // the first paint, of the laid-out book
    const double firstPaint = Now();
    Report(out, "  frame created and shown (book loading meanwhile)", shown - frameStart);
    Report(out, "  waiting for the book after that", bookThere - shown);
    Report(out, "  layout, regions, title, restoring the position", startEnd - bookThere);
    Report(out, "  drawing the whole frame and the page", firstPaint - startEnd);
    Report(out, "process start to end of first paint", sinceStartAtMain + (firstPaint - mainStart));
    Report(out, "WinMain to end of first paint", firstPaint - mainStart);

    const int height = reader.MaxScroll();
    std::vector<double> paints;
    std::vector<double> scrolls;
    Rect update;
    for (int i = 0; i < 300; ++i) {
        const int target = static_cast<int>((static_cast<long long>(height) * i) / 300);
        const int offset = reader.ScrollOffset();
        const double s = Now();
        if (target > offset) {
            reader.ScrollDown(target - offset, 1);
        } else {
            reader.ScrollUp(offset - target, 1);
        }
        scrolls.push_back(Now() - s);
        const double p = Now();
        reader.Paint(update);
        GdiFlush();
        paints.push_back(Now() - p);
    }
    const Summary paint = Summarise(paints);
    Report(out, "full paint, median of 300 offsets", paint.median);
    Report(out, "full paint, worst of 300 offsets", paint.worst);
    std::vector<double> steps;
    reader.ScrollUp(reader.ScrollOffset(), 1);
    for (int i = 0; i < 300; ++i) {
        const double s = Now();
        reader.ScrollDown(20, 1);
        steps.push_back(Now() - s);
    }
    Report(out, "line scroll step (median of 300)", Summarise(steps).median);
    Report(out, "scroll to an offset spread over the book (median)", Summarise(scrolls).median);
    Report(out, "scroll to an offset spread over the book (worst)", Summarise(scrolls).worst);

    // A balloon: the phrase with the longest translation of the book, shown
    // (copy, wrap and measure) and then painted with the page.
    LineTable& phraseLines = BookDocument::Instance().Lines();
    const SegmentRegionArray& phraseRegions = reader.PhraseRegions();
    unsigned longest = 0;
    unsigned longestUnits = 0;
    for (unsigned k = 0; k < phraseRegions.count; ++k) {
        const SegmentRegion& region = phraseRegions.At(k);
        const unsigned units = phraseLines.At(region.Line()).Phrase(0, region.Ordinal()).count;
        if (units > longestUnits) {
            longestUnits = units;
            longest = k;
        }
    }
    const SegmentRegion& longestRegion = phraseRegions.At(longest);
    const Phrase& longestPhrase = phraseLines.At(longestRegion.Line()).Phrase(0, longestRegion.Ordinal());
    unsigned spaces = 0;
    for (unsigned i = 0; i < longestPhrase.count; ++i) spaces += longestPhrase.At(i) == L' ' ? 1u : 0u;
    fprintf(out, "longest translation: %u units, %u spaces\n", longestUnits, spaces);
    reader.ScrollUp(reader.ScrollOffset(), 1);
    reader.ScrollDown(longestRegion.At(0).Top() - 300, 1);
    auto paintTimes = [&] {
        std::vector<double> times;
        for (int i = 0; i < 100; ++i) {
            const double p = Now();
            reader.Paint(update);
            GdiFlush();
            times.push_back(Now() - p);
        }
        return Summarise(times);
    };
    Report(out, "full paint there without a balloon (median of 100)", paintTimes().median);
    std::vector<double> shows;
    for (int i = 0; i < 100; ++i) {
        const double s = Now();
        (void)reader.ShowPhraseBalloon(phraseLines, longest);
        shows.push_back(Now() - s);
    }
    Report(out, "show the longest balloon (median of 100)", Summarise(shows).median);
    Report(out, "show the longest balloon (worst of 100)", Summarise(shows).worst);
    const Summary withBalloon = paintTimes();
    Report(out, "full paint with the balloon up (median of 100)", withBalloon.median);
    Report(out, "full paint with the balloon up (worst of 100)", withBalloon.worst);

    // Measured before the layout is repeated below: every layout loads the
    // cover pictures again, and the program itself lays out only once.
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory))) {
        ReportMegabytes(out, "peak working set", memory.PeakWorkingSetSize);
        ReportMegabytes(out, "peak private bytes", memory.PeakPagefileUsage);
    }
    LineTable& lines = BookDocument::Instance().Lines();
    std::vector<double> layouts;
    for (int i = 0; i < 5; ++i) {
        const double t = Now();
        reader.LayoutText(lines);
        layouts.push_back(Now() - t);
    }
    Report(out, "layout of the whole book (median of 5)", Summarise(layouts).median);

    // The ANSI variant's layout takes the byte of every unit of the book
    // twice (measuring, then storing) through the ANSI code page's table,
    // which is built once; beside it the bare low byte, for comparison.
    const double tableStart = Now();
    std::unique_ptr<CodePageBytes> table(new CodePageBytes(CP_ACP));
    Report(out, "ANSI code page table, built once", Now() - tableStart);
    volatile unsigned sink = 0;
    const auto everyUnitTwice = [&lines, &sink](auto byteOf) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            const double t = Now();
            unsigned sum = 0;
            for (unsigned pass = 0; pass < 2; ++pass) {
                for (unsigned i = 0; i < lines.count; ++i) {
                    const LineText& text = lines.At(i).Text();
                    for (unsigned c = 0; c < text.count; ++c) sum += static_cast<unsigned char>(byteOf(text.At(c)));
                }
            }
            sink = sink + sum;
            times.push_back(Now() - t);
        }
        return Summarise(times).median;
    };
    Report(out, "ANSI bytes of all units x2, table (median of 5)", everyUnitTwice([&table](wchar_t unit) {
               return unit < 0x80 ? static_cast<char>(unit) : table->ByteOf(unit);
           }));
    Report(out, "ANSI bytes of all units x2, low byte (median of 5)",
           everyUnitTwice([](wchar_t unit) { return static_cast<char>(unit & 0xFF); }));
    fclose(out);
    DestroyWindow(reader.Hwnd());
    return 0;
}
