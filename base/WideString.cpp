#include "base/WideString.h"

WideString& WideString::Assign(WideString& string, const wchar_t* text) {
    unsigned length = 0;
    while (text[length] != 0) ++length;
    if (!string.Resize(length + 1)) {
        string.fallback = 0;  // stays empty, and reads as an empty text
        return string;
    }
    for (unsigned i = 0; i <= length; ++i) string.At(i) = text[i];
    return string;
}
