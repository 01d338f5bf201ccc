#pragma once

#include <new>

#include "base/BoundedArray.h"

// The loader's raw text buffers: UTF-16 units read from a file, owned by
// whoever the loader hands them to. Null when memory is short.
inline wchar_t* NewUnitBuffer(unsigned n) {
    if (n == 0 || AllocationFaults::ConsumeFailure()) return nullptr;
    return new (std::nothrow) wchar_t[n];
}

inline void FreeUnitBuffer(wchar_t* units) { delete[] units; }
