// Reading what the screen (Wine's virtual desktop) shows.
#pragma once

#include "Image.h"

#include <windows.h>

#include <string>

namespace e2e {

// The pixels of `screenArea`, clipped to the desktop; empty on failure.
Image CaptureScreen(const RECT& screenArea);

// The other visible top-level window, if any, that lies above `window` and
// overlaps `screenArea`: a capture of that area would show it.
HWND WindowCovering(HWND window, const RECT& screenArea);
std::string DescribeWindow(HWND window);

}  // namespace e2e
