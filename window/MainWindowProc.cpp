/*
 * Routes the main window's messages to the application's handlers. Each handler sets handled when
 * it deals with the message, and the default procedure answers everything else.
 */
#include "window/MainWindowProc.h"

#include "resources/resource.h"
#include "window/Application.h"

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    Application* application = Application::Instance();
    // Until the application and its window exist, every message goes straight to the default
    // procedure, WM_CREATE included.
    if (!application || !application->Window()) return DefWindowProc(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    switch (message) {
    case WM_CREATE:
        result = application->HandleCreate(hwnd, lParam, handled);
        break;
    case WM_DESTROY:
        // handled stays false, so WM_DESTROY still reaches DefWindowProc after the quit is posted.
        PostQuitMessage(0);
        break;
    case WM_SIZE:
        result = application->HandleSize(hwnd, handled);
        break;
    case WM_PAINT:
        result = application->HandlePaint(hwnd, wParam, handled);
        break;
    case WM_MEASUREITEM:
        result = application->HandleMeasureItem(hwnd, wParam, lParam, handled);
        break;
    case WM_KEYDOWN:
    // Key presses and the characters they produce share one handler, which sees only wParam.
    case WM_CHAR:
        result = application->HandleKey(hwnd, wParam, handled);
        break;
    case WM_COMMAND:
        result = application->HandleCommand(hwnd, wParam, lParam, handled);
        break;
    case WM_TIMER:
        result = application->HandleTimer(hwnd, wParam, lParam, handled);
        break;
    case WM_VSCROLL:
        result = application->HandleVerticalScroll(hwnd, wParam, handled);
        break;
    case WM_MOUSEMOVE:
        result = application->HandleMouseMove(hwnd, wParam, lParam, handled);
        break;
    case WM_LBUTTONDOWN:
        result = application->HandleLeftButtonDown(hwnd, wParam, lParam, handled);
        break;
    case WM_RBUTTONDOWN:
        result = application->HandleRightButtonDown(hwnd, wParam, lParam, handled);
        break;
    case WM_MOUSEWHEEL:
        result = application->HandleMouseWheel(hwnd, wParam, handled);
        break;
    // These reports share one handler, which is passed the message itself to tell them apart.
    case WM_SEGMENT_FINISHED:
    case WM_SEGMENT_STARTED:
    case WM_PLAYBACK_ENDED:
        result = application->HandlePlaybackReport(message, wParam, lParam, handled);
        break;
    default:
        break;
    }
    // A handler's result is used only when it set handled.
    return handled ? result : DefWindowProc(hwnd, message, wParam, lParam);
}
