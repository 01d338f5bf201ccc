#pragma once

#include <windows.h>

#include <stdio.h>

// Opens a file by name (a bare name is looked for in the current directory)
// for reading its bytes as they are. Binary mode: a text-mode open would drop
// every CR and stop at the first 0x1A byte, which the low byte of U+041A and
// friends is. Null when the file cannot be opened.
inline FILE* OpenForReading(const TCHAR* fileName) {
#ifdef UNICODE
    return _wfopen(fileName, L"rb");
#else
    return fopen(fileName, "rb");
#endif
}

// Only read from: a failing close loses nothing.
inline void CloseAfterReading(FILE* file) { static_cast<void>(fclose(file)); }
