// A stand-in window for testing the harness itself: maximized like the
// reader, with a menu bar and a vertical scroll bar. It logs the input that
// reaches its window procedure to "probe.log" in its working folder and
// paints its client area in a known colour with a black square at (100, 100).
//
// Menu commands: 2000 destroys the window (exit code 0); 2001 quits with exit
// code 7; 2002 switches to the next colour and paints slowly (300 ms);
// 2003 switches colour only after a chain of five self-posted messages;
// 2004 opens a link in the default browser the way the reader does; 2006
// writes the next count to the reader's key in "quillor.ini" and 2007 logs
// the key's value, as the reader's settings calls do.
#include <windows.h>

#include "window/BrowserLauncher.h"

#include <cstdio>
#include <string>

namespace {

const COLORREF kColours[] = {RGB(200, 30, 40), RGB(30, 160, 60), RGB(40, 60, 200)};
constexpr UINT kChainMessage = WM_APP + 1;

int colour = 0;
bool slowPaint = false;
FILE* logFile = nullptr;

void Log(const char* format, unsigned long long a, unsigned long long b = 0) {
    if (!logFile) return;
    std::fprintf(logFile, format, a, b);
    std::fputc('\n', logFile);
    std::fflush(logFile);  // the test reads the log while the window runs
}

void NextColour(HWND window) {
    colour = (colour + 1) % 3;
    if (!InvalidateRect(window, nullptr, FALSE)) Log("INVALIDATE-FAILED %llu", GetLastError());
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client;
    if (GetClientRect(window, &client)) {
        HBRUSH fill = CreateSolidBrush(kColours[colour]);
        if (fill) {
            if (!FillRect(dc, &client, fill)) Log("FILL-FAILED %llu", 0);
            (void)DeleteObject(fill);  // an unselected brush: deletion cannot meaningfully fail
        }
        const RECT square{100, 100, 140, 140};
        if (!FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))) Log("FILL-FAILED %llu", 1);
    }
    if (slowPaint) Sleep(300);
    slowPaint = false;
    (void)EndPaint(window, &paint);  // always TRUE
    Log("PAINT %llu", static_cast<unsigned long long>(colour));
}

// The default browser's program: the quoted start of the http open command.
std::wstring BrowserProgram() {
    wchar_t command[1000];
    DWORD bytes = sizeof command;
    if (RegGetValueW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", nullptr, RRF_RT_REG_SZ, nullptr, command,
                     &bytes) != ERROR_SUCCESS)
        return {};
    std::wstring value(command);
    if (value.size() < 2 || value[0] != L'"') return {};
    return value.substr(1, value.find(L'"', 1) - 1);
}

void OpenLink() {
    const std::wstring program = BrowserProgram();
    if (program.empty()) {
        Log("BROWSER-NONE %llu", 0);
        return;
    }
    std::wstring commandLine = L"\"" + program + L"\" http://example.invalid/probe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!StartTryingAgainOnInternalErrors([&] {
            return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process) != FALSE;
        })) {
        Log("BROWSER-FAILED %llu", GetLastError());
        return;
    }
    (void)CloseHandle(process.hThread);  // nothing waits for the browser
    (void)CloseHandle(process.hProcess);
    Log("BROWSER-STARTED %llu", 0);
}

void WriteSetting() {
    static int count = 0;
    const std::wstring value = std::to_wstring(++count);
    if (!WritePrivateProfileStringW(L"Start", L"MarrowgateNineVertshift", value.c_str(), L"quillor.ini"))
        Log("SETTING-FAILED %llu", GetLastError());
}

void OnCommand(HWND window, WORD id) {
    Log("COMMAND %llu", id);
    switch (id) {
    case 2000:
        if (!DestroyWindow(window)) PostQuitMessage(20);
        break;
    case 2001: PostQuitMessage(7); break;
    case 2002: slowPaint = true; NextColour(window); break;
    case 2003:
        if (!PostMessageW(window, kChainMessage, 5, 0)) Log("POST-FAILED %llu", GetLastError());
        break;
    case 2004: OpenLink(); break;
    case 2006: WriteSetting(); break;
    case 2007:
        Log("SETTING %lld", static_cast<unsigned long long>(static_cast<long long>(static_cast<int>(
                                GetPrivateProfileIntW(L"Start", L"MarrowgateNineVertshift", -1, L"quillor.ini")))));
        break;
    default: break;
    }
}

int Signed(LPARAM value) { return static_cast<short>(value); }

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(window); return 0;
    case WM_KEYDOWN: Log("KEYDOWN 0x%02llx", wParam); return 0;
    case WM_KEYUP: Log("KEYUP 0x%02llx", wParam); return 0;
    case WM_CHAR: Log("CHAR 0x%02llx", wParam); return 0;
    case WM_MOUSEMOVE: Log("MOUSEMOVE %llu %llu", LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_LBUTTONDOWN: Log("LBUTTONDOWN %llu %llu", LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_LBUTTONUP: Log("LBUTTONUP %llu %llu", LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_RBUTTONDOWN: Log("RBUTTONDOWN %llu %llu", LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_RBUTTONUP: Log("RBUTTONUP %llu %llu", LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOUSEWHEEL:
        Log("WHEEL %lld", static_cast<unsigned long long>(static_cast<long long>(Signed(HIWORD(wParam)))));
        return 0;
    case WM_VSCROLL:
        Log("VSCROLL %llu %llu", LOWORD(wParam), HIWORD(wParam));
        if (LOWORD(wParam) == SB_THUMBPOSITION)
            (void)SetScrollPos(window, SB_VERT, HIWORD(wParam), TRUE);  // returns the old position
        return 0;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam)); return 0;
    case kChainMessage:
        Log("CHAIN %llu", wParam);
        Sleep(30);
        if (wParam <= 1) NextColour(window);
        else if (!PostMessageW(window, kChainMessage, wParam - 1, 0)) Log("POST-FAILED %llu", GetLastError());
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HMENU BuildMenuBar() {
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), view = CreatePopupMenu();
    const bool built = bar && file && view && AppendMenuW(file, MF_STRING, 2000, L"Exit") &&
                       AppendMenuW(view, MF_STRING | MF_CHECKED, 2002, L"Next colour") &&
                       AppendMenuW(view, MF_SEPARATOR, 0, nullptr) &&
                       AppendMenuW(view, MF_STRING | MF_GRAYED, 2005, L"Unavailable") &&
                       AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File") &&
                       AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"View");
    return built ? bar : nullptr;  // no menu bar makes the menu test fail visibly
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    logFile = _wfopen(L"probe.log", L"wb");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"QuilloraProbe";
    if (!RegisterClassExW(&windowClass)) return 10;
    HWND window = CreateWindowExW(0, L"QuilloraProbe", L"Probe", WS_OVERLAPPEDWINDOW | WS_VSCROLL, CW_USEDEFAULT,
                                  0, CW_USEDEFAULT, 0, nullptr, BuildMenuBar(), instance, nullptr);
    if (!window) return 11;
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    scroll.nMax = 1000;
    scroll.nPage = 100;
    scroll.nPos = 250;
    (void)SetScrollInfo(window, SB_VERT, &scroll, FALSE);  // returns the position, not success
    (void)ShowWindow(window, SW_SHOWMAXIMIZED);            // returns the earlier visibility
    if (!UpdateWindow(window)) return 13;
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) return 12;
        (void)TranslateMessage(&message);  // false only means no character
        DispatchMessageW(&message);
    }
    if (logFile) std::fclose(logFile);
    return static_cast<int>(message.wParam);
}
