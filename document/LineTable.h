#pragma once

#include "document/TextLine.h"

// The lines of the book in file order (index = line number), with the number
// of translations and one enabled flag per translation.
class LineTable : public BoundedArray<TextLine> {
public:
    void SetTranslationCount(unsigned n);
    unsigned TranslationCount() const { return translationCount; }
    bool AnyTranslationEnabled() const;
    void SetTranslationEnabled(unsigned i, bool on) { enabled.At(i) = on; }
    bool IsTranslationEnabled(unsigned i) const { return enabled.At(i); }

private:
    unsigned translationCount = 0;
    BoundedArray<bool> enabled;
};
