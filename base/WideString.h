#pragma once

#include "base/BoundedArray.h"

// A string of UTF-16 code units. Assigned strings hold their terminator and
// count it; strings filled unit by unit by their owners hold just the units.
class WideString : public BoundedArray<wchar_t> {
public:
    // Copies a terminated text, terminator included. When no storage can be
    // had the string stays empty and only the fallback unit (0) is written.
    static WideString& Assign(WideString& string, const wchar_t* text);
};
