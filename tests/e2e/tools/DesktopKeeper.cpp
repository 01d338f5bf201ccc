// Started by tools/test before any test, with its output going to its log, and
// ended with the wineserver. The prefix's services and the virtual desktop
// start with the first Wine program and hold on to its output: started from
// a test program, they would keep ctest's pipes open and ctest would wait
// for them until its timeout. Started here, they belong to this program,
// and the desktop, which closes when no program uses it, stays up between
// the test programs.
//
// Usage: e2e_desktop_keeper <file>: writes the desktop size ("1280x1024")
// into <file> once the desktop is up, then waits.
#include <windows.h>

#include <cstdio>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2) return 2;
    RECT desktop{};
    if (!GetWindowRect(GetDesktopWindow(), &desktop)) return 3;
    FILE* size = _wfopen(arguments[1], L"wb");
    if (!size) return 4;
    std::fprintf(size, "%ldx%ld\n", desktop.right - desktop.left, desktop.bottom - desktop.top);
    if (std::fclose(size) != 0) return 5;
    (void)LocalFree(arguments);  // the process lives on; nothing depends on this
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) (void)DispatchMessageW(&message);  // until ended
    return 0;
}
