/*
 * Stores the translation count, switches every translation on, and reports whether any stays
 * enabled.
 */
#include "document/LineTable.h"

void LineTable::SetTranslationCount(unsigned n) {
    translationCount = n;
    if (enabled.Resize(n)) {
        for (unsigned i = 0; i < n; ++i) enabled.At(i) = true;
    }
}

bool LineTable::AnyTranslationEnabled() const {
    for (unsigned i = 0; i < translationCount; ++i) {
        if (enabled.At(i)) return true;
    }
    return false;
}
