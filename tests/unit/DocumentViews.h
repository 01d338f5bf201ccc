#pragma once

// Plain copies of what the document holds, so tests can compare whole lines.

#include <string>
#include <utility>
#include <vector>

#include "document/TextLine.h"

using Span = std::pair<unsigned, unsigned>;  // start, length

inline std::wstring UnitsOf(const BoundedArray<wchar_t>& units) {
    return units.items ? std::wstring(units.items.Get(), units.count) : std::wstring();
}

inline std::vector<Span> SpansOf(const TextLine& line) {
    std::vector<Span> spans;
    for (unsigned k = 0; k < line.Words().count; ++k)
        spans.emplace_back(line.Words().At(k).Start(), line.Words().At(k).Length());
    return spans;
}
