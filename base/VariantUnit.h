#pragma once

#include <windows.h>

#include "base/CodePageBytes.h"

// A UTF-16 code unit as the variant's calls take it: the unit itself, or in
// the ANSI variant, which keeps, measures, draws and names files with one
// byte a unit, its byte in the system's ANSI code page (the low byte for a
// character that the code page lacks).
inline TCHAR VariantUnit(wchar_t unit) {
#ifdef UNICODE
    return unit;
#else
    // Most of a book is ASCII, which every ANSI code page holds as itself.
    if (unit < 0x80) return static_cast<TCHAR>(unit);
    return AnsiCodePageBytes().ByteOf(unit);
#endif
}
