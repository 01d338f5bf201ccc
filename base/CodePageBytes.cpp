#include "base/CodePageBytes.h"

CodePageBytes::CodePageBytes(UINT codePage) {
    for (unsigned unit = 0; unit < 0x10000; ++unit) bytes[unit] = static_cast<char>(unit & 0xFF);
    // Bytes that stand for no character alone (lead bytes of a double-byte
    // code page, holes of a single-byte one) give nothing to map.
    for (unsigned value = 0x80; value <= 0xFF; ++value) {
        const char byte = static_cast<char>(value);
        wchar_t unit = 0;
        if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) == 1) {
            bytes[static_cast<unsigned short>(unit)] = byte;
        }
    }
}

const CodePageBytes& AnsiCodePageBytes() {
    static const CodePageBytes table(CP_ACP);
    return table;
}

const CodePageBytes& CyrillicCodePageBytes() {
    static const CodePageBytes table(1251);
    return table;
}

const CodePageBytes& WesternCodePageBytes() {
    static const CodePageBytes table(1252);
    return table;
}
