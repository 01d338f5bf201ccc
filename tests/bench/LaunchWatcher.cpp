// Measures a program from outside, as its user sees it: the time from the
// start of its process to the first screen that shows text in its window,
// and the time from a Page Down to the first screen that shows the moved
// page; beside them, when its window first became visible. It watches the screen and nothing else, so any program can be
// measured the same way (the reader, an older build of it, a bare window).
//
//   launch_watcher [--runs N] LABEL EXE FOLDER [LABEL EXE FOLDER ...]
//
// Each run starts every program once, in the order given, so programs that
// are compared meet the same load. Before each start the reader's saved
// position is removed from "quillor.ini", so every start opens at the top of
// the book. Prints one line per start and, per program, the median, lowest and
// highest of each figure.
#include <windows.h>

#include "Clock.h"

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A band of the screen read again and again into one bitmap.
class ScreenBand {
public:
    ScreenBand() : screen(GetDC(nullptr)), memory(CreateCompatibleDC(screen)) {}
    ~ScreenBand() {
        if (bitmap) {
            SelectObject(memory, previous);
            DeleteObject(bitmap);
        }
        if (memory) DeleteDC(memory);
        if (screen) ReleaseDC(nullptr, screen);
    }
    ScreenBand(const ScreenBand&) = delete;
    ScreenBand& operator=(const ScreenBand&) = delete;

    // Reads `area` of the screen; false when it cannot.
    bool Capture(const RECT& area) {
        const int width = area.right - area.left, height = area.bottom - area.top;
        if (width <= 0 || height <= 0 || !memory) return false;
        if (width != bitmapWidth || height != bitmapHeight) {
            if (bitmap) {
                SelectObject(memory, previous);
                DeleteObject(bitmap);
                bitmap = nullptr;
            }
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = -height;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
            if (!bitmap) return false;
            previous = SelectObject(memory, bitmap);
            bitmapWidth = width;
            bitmapHeight = height;
        }
        if (!BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) return false;
        GdiFlush();
        pixels.assign(bits, bits + static_cast<size_t>(width) * height);
        for (DWORD& p : pixels) p &= 0x00FFFFFF;
        return true;
    }

    // Text on a light page: most pixels light, and a good number dark.
    bool ShowsText() const {
        size_t light = 0, dark = 0;
        for (DWORD p : pixels) {
            const int sum = (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
            if (sum > 600) ++light;
            if (sum < 300) ++dark;
        }
        return light * 2 > pixels.size() && dark >= 100;
    }

    const std::vector<DWORD>& Pixels() const { return pixels; }

private:
    HDC screen;
    HDC memory;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    DWORD* bits = nullptr;
    int bitmapWidth = 0, bitmapHeight = 0;
    std::vector<DWORD> pixels;
};

struct WindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    if (!GetWindowThreadProcessId(window, &owner) || owner != search->pid) return TRUE;
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND VisibleWindowOf(DWORD pid) {
    WindowSearch search = {pid, nullptr};
    EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Where the first rows of text stand: from 30 to 130 pixels below the top of
// the client area, its whole width. Small, so that reading it often costs
// the watched program little.
bool TextBand(HWND window, RECT& band) {
    RECT client;
    if (!GetClientRect(window, &client)) return false;
    POINT origin = {0, 0};
    if (!ClientToScreen(window, &origin)) return false;
    band.left = origin.x;
    band.top = origin.y + 30;
    band.right = origin.x + client.right;
    band.bottom = origin.y + std::min<LONG>(client.bottom, 130);
    return band.right > band.left && band.bottom > band.top;
}

struct Figures {
    double windowShown = -1;  // launch to the window's first being visible
    double launchToText = -1;
    double pageDown = -1;
};

const double kGiveUpMs = 30000;
// A program whose page does not move on Page Down (the bare window) is given
// up on after this long.
const double kPageGiveUpMs = 3000;

// Waits until the band has not changed for `quietMs`.
bool WaitUntilSettled(ScreenBand& band, const RECT& area, double quietMs) {
    std::vector<DWORD> last;
    double since = Now();
    const double limit = Now() + kGiveUpMs;
    while (Now() < limit) {
        if (!band.Capture(area)) return false;
        if (band.Pixels() != last) {
            last = band.Pixels();
            since = Now();
        } else if (Now() - since >= quietMs) {
            return true;
        }
        Sleep(5);
    }
    return false;
}

Figures MeasureOnce(const std::wstring& exe, const std::wstring& folder) {
    Figures figures;
    // Every start opens at the top of the book.
    WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", nullptr, L"quillor.ini");

    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const double launched = Now();
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        fprintf(stderr, "cannot start %ls (error %lu)\n", exe.c_str(), GetLastError());
        return figures;
    }
    CloseHandle(process.hThread);

    ScreenBand band;
    HWND window = nullptr;
    RECT area = {};
    while (Now() - launched < kGiveUpMs) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
        if (!window) {
            window = VisibleWindowOf(process.dwProcessId);
            if (window) figures.windowShown = Now() - launched;
        }
        if (window && TextBand(window, area) && band.Capture(area) && band.ShowsText()) {
            figures.launchToText = Now() - launched;
            break;
        }
        Sleep(1);
    }

    if (figures.launchToText >= 0 && WaitUntilSettled(band, area, 300)) {
        const std::vector<DWORD> before = band.Pixels();
        const double pressed = Now();
        PostMessageW(window, WM_KEYDOWN, VK_NEXT, 1);
        PostMessageW(window, WM_KEYUP, VK_NEXT, 0xC0000001);
        while (Now() - pressed < kPageGiveUpMs) {
            if (!band.Capture(area)) break;
            if (band.Pixels() != before && band.ShowsText()) {
                figures.pageDown = Now() - pressed;
                break;
            }
            Sleep(1);
        }
    }

    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 5000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hProcess);
    return figures;
}

struct Target {
    std::wstring label;
    std::wstring exe;
    std::wstring folder;
    std::vector<double> shown;
    std::vector<double> launches;
    std::vector<double> pages;
};

void PrintSummary(const char* what, const std::wstring& label, std::vector<double> samples) {
    if (samples.empty()) {
        printf("%-14ls %-22s no figures\n", label.c_str(), what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    printf("%-14ls %-22s median %7.1f ms  lowest %7.1f  highest %7.1f  (%zu runs)\n", label.c_str(), what,
           samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int runs = 11;
    std::vector<Target> targets;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--runs") == 0 && i + 1 < argc) {
            runs = _wtoi(argv[++i]);
        } else if (i + 2 < argc) {
            targets.push_back({argv[i], argv[i + 1], argv[i + 2], {}, {}, {}});
            i += 2;
        } else {
            targets.clear();
            break;
        }
    }
    if (targets.empty() || runs < 1) {
        fprintf(stderr, "usage: launch_watcher [--runs N] LABEL EXE FOLDER [LABEL EXE FOLDER ...]\n");
        return 2;
    }
    for (int run = 1; run <= runs; ++run) {
        for (Target& target : targets) {
            const Figures figures = MeasureOnce(target.exe, target.folder);
            printf("run %2d  %-14ls window shown %7.1f ms   launch to text %7.1f ms   Page Down %6.1f ms\n", run,
                   target.label.c_str(), figures.windowShown, figures.launchToText, figures.pageDown);
            fflush(stdout);
            if (figures.windowShown >= 0) target.shown.push_back(figures.windowShown);
            if (figures.launchToText >= 0) target.launches.push_back(figures.launchToText);
            if (figures.pageDown >= 0) target.pages.push_back(figures.pageDown);
            Sleep(300);
        }
    }
    for (const Target& target : targets) {
        PrintSummary("window shown", target.label, target.shown);
        PrintSummary("launch to text", target.label, target.launches);
        PrintSummary("Page Down", target.label, target.pages);
    }
    for (const Target& target : targets) {
        if (target.launches.size() != static_cast<size_t>(runs)) return 1;
    }
    return 0;
}
