#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "base/KernelHandles.h"
#include "base/UniqueHandle.h"

#ifndef UNICODE
struct CloseMmioFile {
    void operator()(HMMIO file) const;
};
using MmioFile = UniqueHandle<HMMIO, CloseMmioFile>;
#endif

// One track file open for reading its bytes where they are asked for. The
// UTF-16 build opens it through the wide-character file calls, as the book
// beside it is opened: the multimedia file functions open through the 8-bit
// ones (under Wine at least), which cannot name a folder that the ANSI code
// page does not hold. The ANSI build, whose file names are 8-bit anyway,
// reads through the buffered multimedia file functions.
class TrackFile {
public:
    TrackFile() = default;
    TrackFile(const TrackFile&) = delete;
    TrackFile& operator=(const TrackFile&) = delete;

    // Closes what is open and opens `name` for reading; false when it cannot.
    [[nodiscard]] bool Open(const TCHAR* name);
    void Close();
    bool IsOpen() const { return static_cast<bool>(file); }

    // The open file's size in 64 bits; 0 when the system cannot tell it.
    unsigned long long Size() const { return size; }
    // To `position` from the file's start; false when the file cannot go there.
    [[nodiscard]] bool Seek(unsigned position);
    // Up to `count` bytes from where the file stands: how many were read, 0
    // at the end of the file or on an error.
    unsigned Read(char* buffer, unsigned count);

private:
#ifdef UNICODE
    UniqueKernelHandle file;
#else
    MmioFile file;
#endif
    unsigned long long size = 0;
};
