/*
 * Writes a one-colour, 24-bit bitmap file for tests: file header, info header, then padded pixel
 * rows, in that order, to the wide name given. It returns false if the file cannot be opened, any
 * write is short, or closing fails.
 */
#pragma once

// A bitmap file made by the test, for the cover pictures.

#include <stdio.h>
#include <windows.h>

#include <vector>

// Writes a 24-bit bitmap file of one colour into the current folder.
inline bool WriteBitmapFile(const wchar_t* name, int width, int height, COLORREF colour) {
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + rowBytes * height;
    std::vector<unsigned char> pixels(static_cast<size_t>(rowBytes * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>(y * rowBytes + x * 3)];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    }
    FILE* f = _wfopen(name, L"wb");
    if (!f) return false;
    bool ok = fwrite(&file, sizeof(file), 1, f) == 1 && fwrite(&info, sizeof(info), 1, f) == 1 &&
              fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return fclose(f) == 0 && ok;
}
