#pragma once

#include <windows.h>

// The purchase dialog's procedure: the dialog, shown when a track file is
// missing, tells how to make the track files and opens the store pages of
// the audio book through the reader window that comes as its initial value.
INT_PTR CALLBACK PurchaseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
