/*
 * Copies zero-terminated wide text, terminator included, into a WideString resized to fit.
 */
#include "document/WideString.h"

WideString& WideString::Assign(WideString& string, const wchar_t* text) {
    unsigned length = 0;
    while (text[length] != 0) ++length;
    string.Resize(length + 1);
    for (unsigned i = 0; i <= length; ++i) string.At(i) = text[i];
    string.At(length) = 0;
    return string;
}
