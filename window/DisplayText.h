#pragma once

#include <windows.h>

#include "base/UniqueArray.h"

// A text of the book as the window shows it outside the page (its title, a
// balloon): one display unit per code unit, terminated, and the character
// set those units are shown in. Empty, with no units at all, when memory was
// short for the copy.
struct DisplayText {
    UniqueArray<TCHAR> units;
    int characterSet = ANSI_CHARSET;

    const TCHAR* Get() const { return units.Get(); }
    explicit operator bool() const { return static_cast<bool>(units); }
};
