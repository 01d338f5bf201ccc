#include "document/TranslationFileName.h"

#include <stdio.h>

bool FormatTranslationFileName(TCHAR (&name)[kTranslationNameSize], unsigned number) {
    name[0] = 0;
    if (number == 0 || number > kMaxTranslationFiles) return false;
#ifdef UNICODE
    int written = _snwprintf(name, kTranslationNameSize, L"book_t%d.txt", static_cast<int>(number));
#else
    int written = snprintf(name, kTranslationNameSize, "book_t%d.txt", static_cast<int>(number));
#endif
    // Neither print promises a terminator when it runs out of room.
    name[kTranslationNameSize - 1] = 0;
    if (written < 0 || static_cast<unsigned>(written) >= kTranslationNameSize) {
        name[0] = 0;
        return false;
    }
    return true;
}
