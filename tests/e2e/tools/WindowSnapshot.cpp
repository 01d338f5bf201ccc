// Saves a picture of a program's main window once it has started and
// painted: window_snapshot <window class> <output.bmp> [timeout ms].
// Used by tools/run to show what the reader looks like.
#include "../harness/Image.h"
#include "../harness/ScreenCapture.h"
#include "../harness/WindowLocator.h"
#include "../harness/HookChannel.h"

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_snapshot <window class> <output.bmp> [timeout ms]\n");
        return 2;
    }
    const DWORD timeout = argc > 3 ? static_cast<DWORD>(wcstoul(argv[3], nullptr, 10)) : 30000;
    HWND window = e2e::WaitForProcessWindow(0, argv[1], nullptr, timeout);
    if (!window) {
        std::fprintf(stderr, "no window of class %ls appeared\n", argv[1]);
        return 1;
    }
    DWORD pid = 0;
    (void)GetWindowThreadProcessId(window, &pid);  // 0 only if the window just went, which the hook reports
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    e2e::HookChannel hook;
    const bool idle = hook.Attach(window, process) && hook.WaitIdle(timeout);
    RECT rect{};
    const bool placed = GetWindowRect(window, &rect) != FALSE;
    hook.Detach();
    if (process) (void)CloseHandle(process);  // only waited on
    if (!idle || !placed) return 1;
    const e2e::Image picture = e2e::CaptureScreen(rect);
    if (picture.Empty() || !picture.SaveBmp(argv[2])) return 1;
    return 0;
}
