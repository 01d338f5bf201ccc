#pragma once

#include <windows.h>

#include "base/KernelHandles.h"

// One track file open for reading its bytes where they are asked for,
// through a buffer of its own. The walk over a header's chunks reads eight
// bytes at a time, and a track may hold millions of chunks before its
// sound: each of them read from the system on its own kept a core busy for
// seconds. The sound itself, read in chunks larger than the buffer, goes
// straight from the file to the caller.
//
// Opened through the file calls of the build's own character type, as the
// book beside it is: the name is looked for in the current directory, which
// may be a folder that the ANSI code page cannot name.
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
    // To `position` from the file's start; false past the last position that
    // a read can start from (2 GB - 1).
    [[nodiscard]] bool Seek(unsigned position);
    // Up to `count` bytes from where the file stands: how many were read,
    // fewer at the end of the file, 0 there or on an error.
    unsigned Read(char* bytes, unsigned count);

    // What one read from the system fills the buffer with.
    static constexpr unsigned kBufferBytes = 16384;

private:
    // Reads up to `count` bytes at `position` from the system: how many it gave.
    unsigned ReadFromFile(unsigned position, char* bytes, unsigned count);
    unsigned BufferedFrom(unsigned at) const;

    UniqueKernelHandle file;
    unsigned long long size = 0;
    unsigned position = 0;
    // The buffer holds `held` bytes of the file from `heldFrom` on.
    unsigned heldFrom = 0;
    unsigned held = 0;
    char buffer[kBufferBytes] = {};
};
