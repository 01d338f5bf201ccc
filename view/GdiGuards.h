#pragma once

#include <windows.h>

// Selects an object into a device context and selects the previous one back
// when the scope ends.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : context(dc), previous(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (previous && previous != HGDI_ERROR) SelectObject(context, previous);
    }

private:
    HDC context;
    HGDIOBJ previous;
};

// A memory device context that lives for one scope.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : context(CreateCompatibleDC(compatibleWith)) {}
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC() {
        if (context) DeleteDC(context);
    }
    HDC Get() const { return context; }

private:
    HDC context;
};
