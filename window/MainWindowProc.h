#pragma once

#include <windows.h>

// The procedure of the window class "Quillora": turns messages into calls of
// the application's message slots.
LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
