#pragma once

#include <windows.h>

#include "window/Application.h"

// The program's run, from the entry: creates the application with the window
// that `allocateWindow` makes, starts it, runs the message loop until the
// quit message and returns the exit code (0, or non-zero when there was
// nothing to show or the queue failed).
int RunReader(ReaderWindowAllocator allocateWindow, HINSTANCE instance, int showState);
