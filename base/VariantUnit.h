#pragma once

#include <windows.h>

// A UTF-16 code unit as the variant's calls take it: the unit itself, or its
// low byte in the ANSI variant, which keeps, measures, draws and names files
// with one byte a unit.
inline TCHAR VariantUnit(wchar_t unit) {
#ifdef UNICODE
    return unit;
#else
    return static_cast<TCHAR>(unit & 0xFF);
#endif
}
