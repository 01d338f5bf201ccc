#pragma once

// The started reader window as a page layer sees it, except that it draws
// into a white memory bitmap of the window's client size and scrolls by an
// offset of its own. Layers painted through it can be looked at pixel by
// pixel, untouched by the window's own repaints.

#include <windows.h>

#include "base/GdiGuards.h"
#include "tests/unit/StartedReader.h"
#include "view/PageHost.h"

class CanvasHost : public PageHost {
public:
    explicit CanvasHost(ReaderWindow& window) : reader(window), memory(window.DeviceContext()) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(reader.Hwnd(), &client);
        width = client.right;
        height = client.bottom;
        canvas.Reset(CreateCompatibleBitmap(window.DeviceContext(), width, height));
        selected = SelectObject(memory.Get(), canvas.Get());
        Clear();
    }
    CanvasHost(const CanvasHost&) = delete;
    CanvasHost& operator=(const CanvasHost&) = delete;
    ~CanvasHost() override { SelectObject(memory.Get(), selected); }

    void Clear() { PatBlt(memory.Get(), 0, 0, width, height, WHITENESS); }
    COLORREF Pixel(int x, int y) const { return GetPixel(memory.Get(), x, y); }
    int Width() const { return width; }
    int Height() const { return height; }

    int ScrollOffset() const override { return offset; }
    void SetScrollOffset(int value) override { offset = value; }
    void SetMaxScroll(int) override {}
    const Rect& ClientRect() const override { return reader.ClientRect(); }
    HDC DeviceContext() const override { return memory.Get(); }
    HWND Hwnd() const override { return reader.Hwnd(); }
    HINSTANCE InstanceHandle() const override { return reader.InstanceHandle(); }
    HFONT Font(unsigned index) const override { return reader.Font(index); }

private:
    ReaderWindow& reader;
    MemoryDC memory;
    UniqueBitmap canvas;
    HGDIOBJ selected = nullptr;
    int width = 0;
    int height = 0;
    int offset = 0;
};
