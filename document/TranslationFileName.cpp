#include "document/TranslationFileName.h"

#include <stdio.h>
#include <tchar.h>

bool FormatTranslationFileName(TCHAR (&name)[kTranslationNameSize], unsigned number) {
    name[0] = 0;
    if (number == 0 || number > kMaxTranslationFiles) return false;
    const int written = _sntprintf(name, kTranslationNameSize, TEXT("book_t%d.txt"), static_cast<int>(number));
    // The print promises no terminator when it runs out of room.
    name[kTranslationNameSize - 1] = 0;
    if (written < 0 || static_cast<unsigned>(written) >= kTranslationNameSize) {
        name[0] = 0;
        return false;
    }
    return true;
}
