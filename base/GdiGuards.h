#pragma once

#include <windows.h>

#include "base/UniqueHandle.h"

// Owners of GDI objects and device contexts, and the guard that undoes a
// selection. An object must not be selected into a context when its owner
// deletes it, so a SelectedObject always ends before the owner of what it
// selected.

struct DeleteGdiObject {
    // Fails only for an object still selected somewhere; nothing can be done then.
    void operator()(HGDIOBJ object) const { (void)DeleteObject(object); }
};
struct DeleteMemoryDC {
    void operator()(HDC dc) const { (void)DeleteDC(dc); }
};
struct ReleaseScreenDC {
    void operator()(HDC dc) const { (void)ReleaseDC(nullptr, dc); }
};

using UniqueFont = UniqueHandle<HFONT, DeleteGdiObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteGdiObject>;
using UniquePen = UniqueHandle<HPEN, DeleteGdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteGdiObject>;

// A memory device context compatible with another one.
class MemoryDC : public UniqueHandle<HDC, DeleteMemoryDC> {
public:
    explicit MemoryDC(HDC compatibleWith) : UniqueHandle(CreateCompatibleDC(compatibleWith)) {}
};

// The device context of the whole screen.
class ScreenDC : public UniqueHandle<HDC, ReleaseScreenDC> {
public:
    ScreenDC() : UniqueHandle(GetDC(nullptr)) {}
};

// The device context of a window's client area (GetDC), given back to the
// window with ReleaseDC when the owner goes.
class WindowDC {
public:
    WindowDC() = default;
    explicit WindowDC(HWND window) : hwnd(window), dc(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    WindowDC(WindowDC&& other) noexcept : hwnd(other.hwnd), dc(other.dc) { other.dc = nullptr; }
    WindowDC& operator=(WindowDC&& other) noexcept {
        if (&other != this) {
            Release();
            hwnd = other.hwnd;
            dc = other.dc;
            other.dc = nullptr;
        }
        return *this;
    }
    ~WindowDC() { Release(); }

    HDC Get() const { return dc; }

private:
    // A destroyed window's context has gone back to the system, which may
    // have handed it to another window since: only a context that is still
    // this window's is released.
    void Release() {
        if (dc && WindowFromDC(dc) == hwnd) (void)ReleaseDC(hwnd, dc);
        dc = nullptr;
    }

    HWND hwnd = nullptr;
    HDC dc = nullptr;
};

// One paint of a window, from BeginPaint to EndPaint: the paint ends with
// the scope, when it began.
class PaintScope {
public:
    explicit PaintScope(HWND window) : hwnd(window), dc(BeginPaint(window, &paint)) {}
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() {
        if (dc) (void)EndPaint(hwnd, &paint);
    }

    // Null when the paint could not begin.
    HDC Get() const { return dc; }
    const PAINTSTRUCT& Info() const { return paint; }

private:
    HWND hwnd;
    PAINTSTRUCT paint = {};
    HDC dc;
};

// Selects an object into a device context and selects the previous one back
// when the scope ends.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : context(dc), previous(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (Ok()) (void)SelectObject(context, previous);
    }
    bool Ok() const { return previous && previous != HGDI_ERROR; }

private:
    HDC context;
    HGDIOBJ previous;
};
