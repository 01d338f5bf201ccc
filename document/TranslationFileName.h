#pragma once

#include <windows.h>

// Translation file names are "book_t%d.txt" with 1, 2, 3 and so on. The name
// buffer holds 16 units with the terminator, so five digits at most: counting
// stops at the largest number that fits.
const unsigned kTranslationNameSize = 16;
const unsigned kMaxTranslationFiles = 99999;

// Forms the name of translation file `number`; false, with an empty name,
// for 0 and for numbers whose name would not fit.
[[nodiscard]] bool FormatTranslationFileName(TCHAR (&name)[kTranslationNameSize], unsigned number);
