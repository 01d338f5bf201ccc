#pragma once

#include <windows.h>

#include <type_traits>

#include "base/BoundedArray.h"

// Advance widths of single code units, per font. Each unit is measured once
// through GDI; the layout then reads every cell's width from here.
class GlyphWidthCache {
public:
    // Without its tables the cache finds nothing: every width is measured.
    void SetFontCount(unsigned n) { (void)fonts.Resize(n); }

    // False when the width of this unit in this font has not been stored.
    [[nodiscard]] bool Find(unsigned font, TCHAR unit, int& width) const {
        const int stored = fonts.At(font).At(Index(unit));
        width = stored - 1;
        return stored != 0;
    }

    void Store(unsigned font, TCHAR unit, int width) {
        BoundedArray<int>& table = fonts.At(font);
        if (table.count == 0 && !table.Resize(kUnitCount)) return;
        table.At(Index(unit)) = width + 1;
    }

private:
    static constexpr unsigned kUnitCount = sizeof(TCHAR) == 1 ? 0x100u : 0x10000u;
    static unsigned Index(TCHAR unit) { return static_cast<unsigned>(static_cast<typename std::make_unsigned<TCHAR>::type>(unit)); }

    BoundedArray<BoundedArray<int>> fonts;
};
