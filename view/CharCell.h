#pragma once

#include <windows.h>

#include "base/BoundedArray.h"
#include "base/Geometry.h"

// One laid-out code unit of the book, in document coordinates. The ANSI
// variant keeps the unit's byte (VariantUnit), which is what it measures and
// draws.
class CharCell {
public:
    CharCell() = default;
    CharCell(TCHAR codeUnit, int x, int y, int width, int height, unsigned char isWord)
        : wordFlag(isWord), unit(codeUnit), box(x, y, width, height) {}
    virtual ~CharCell() = default;

    int Top() const { return box.Top(); }
    int Left() const { return box.Left(); }
    int Bottom() const { return box.Bottom(); }
    int Right() const { return box.Right(); }
    const Rect& Box() const { return box; }
    TCHAR Unit() const { return unit; }
    unsigned char WordFlag() const { return wordFlag; }
    Colour& TextColour() { return colour; }
    void SetTextColour(const Colour& c) { colour = c; }

private:
    // Copied with the cell; drawing finds words from the units themselves.
    unsigned char wordFlag = 0;
    // Inert, like `unused`: part of the cell's record; nothing reads them.
    unsigned char secondFlag = 0;
    Colour colour;
    int unused = 0;
    TCHAR unit = 0;
    Rect box;
};

class CharCellArray : public BoundedArray<CharCell> {};
