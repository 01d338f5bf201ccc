/*
 * Reads pixels from the screen and checks what could spoil a capture. CaptureScreen clips the
 * requested area to the primary screen and copies it into a 32-bit top-down DIB section. From
 * there it moves into an Image, with the top byte of each pixel cleared. WindowCovering walks the
 * z-order above a window to find a visible window over an area. DescribeWindow turns such a window
 * into text for a failure message. A capture failure is reported and gives an empty Image.
 */
#include "ScreenCapture.h"

#include "Report.h"
#include "base/GdiGuards.h"

#include <cstring>

namespace e2e {

Image CaptureScreen(const RECT& screenArea) {
    // The desktop is taken as the primary screen from (0,0). For example, a request
    // {-10,-10,50,50} is clipped to {0,0,50,50}, which is 50 by 50 pixels.
    RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT area;
    if (!IntersectRect(&area, &screenArea, &desktop)) {
        Fail("the area to capture lies outside the desktop");
        return {};
    }
    const int width = area.right - area.left, height = area.bottom - area.top;

    ScreenDC screen;
    if (!screen.Get()) {
        FailWithLastError("GetDC of the screen");
        return {};
    }
    MemoryDC memory(screen.Get());
    if (!memory.Get()) {
        FailWithLastError("CreateCompatibleDC");
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // 32 bits per pixel needs no row padding, so row y starts at pixel y*width of the bits.
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap.Get() || !bits) {
        FailWithLastError("CreateDIBSection");
        return {};
    }
    Image image(width, height);
    {
        SelectedObject selected(memory.Get(), bitmap.Get());
        if (!selected.Ok()) {
            FailWithLastError("SelectObject of the capture bitmap");
            return {};
        }
        // CAPTUREBLT also copies layered windows, so the image matches what the screen shows.
        if (!BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY | CAPTUREBLT)) {
            FailWithLastError("BitBlt from the screen");
            return {};
        }
        (void)GdiFlush();  // batched GDI work must land in the bits before they are read
    }
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.Row(y);
        std::memcpy(row, source + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
        // In a 32-bit BI_RGB pixel the top byte carries no colour. Clearing it keeps only the
        // blue, green and red bytes, so comparisons of pixels depend on colour alone.
        for (int x = 0; x < width; ++x) row[x] &= 0x00FFFFFF;
    }
    return image;
}

HWND WindowCovering(HWND window, const RECT& screenArea) {
    // GW_HWNDPREV steps up the z-order one window at a time. Only windows above `window` can cover
    // it, and hidden ones are skipped.
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above)) continue;
        RECT rect, overlap;
        // Any overlap counts, even a single pixel at the edge. The first such window found going
        // upward is the one returned.
        if (GetWindowRect(above, &rect) && IntersectRect(&overlap, &rect, &screenArea)) return above;
    }
    return nullptr;
}

std::string DescribeWindow(HWND window) {
    // Names longer than 127 characters are cut short. A failed call leaves an empty string or pid
    // 0, so a window that has vanished is still described.
    wchar_t className[128] = L"", title[128] = L"";
    (void)GetClassNameW(window, className, 128);  // an empty name still identifies little enough
    (void)GetWindowTextW(window, title, 128);
    DWORD pid = 0;
    (void)GetWindowThreadProcessId(window, &pid);
    return "window of class \"" + Narrow(className) + "\" titled \"" + Narrow(title) + "\" of process " +
           std::to_string(pid);
}

}  // namespace e2e
