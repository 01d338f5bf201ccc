#pragma once

#include <windows.h>

#include "base/Geometry.h"

// The window as the page's layers see it: exactly what they may read and
// set, and nothing of the frame, the menus or the sound. The reader window
// implements it; the layers know nothing else of it.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The page shows document coordinates shifted up by this many pixels.
    virtual int ScrollOffset() const = 0;
    virtual void SetScrollOffset(int offset) = 0;
    virtual void SetMaxScroll(int offset) = 0;
    virtual const Rect& ClientRect() const = 0;

    // Every layer draws into this one context, kept for the window's life.
    virtual HDC DeviceContext() const = 0;
    virtual HWND Hwnd() const = 0;
    virtual HINSTANCE InstanceHandle() const = 0;
    // Selected only for as long as a layer draws or measures with it.
    virtual HFONT Font(unsigned index) const = 0;
};
