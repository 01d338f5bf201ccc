#pragma once

#include <windows.h>

// The one byte that stands for a UTF-16 code unit in an 8-bit code page: the
// code page's own byte where it holds the character (U+2014, the em dash, is
// 0x97 in code page 1252), and the unit's low byte where it does not. Never
// a look-alike letter and never a question mark: every unit still gives
// exactly one byte, so a text keeps its length and its positions.
//
// The table is built once from the code page's upper 128 bytes; a look-up
// is then one read, which the page's layout makes for every cell.
class CodePageBytes {
public:
    explicit CodePageBytes(UINT codePage);
    CodePageBytes(const CodePageBytes&) = delete;
    CodePageBytes& operator=(const CodePageBytes&) = delete;

    char ByteOf(wchar_t unit) const { return bytes[static_cast<unsigned short>(unit)]; }

private:
    char bytes[0x10000];
};

// The tables of the system's ANSI code page, of 1251 (Cyrillic) and of 1252
// (Western), each built on its first use.
const CodePageBytes& AnsiCodePageBytes();
const CodePageBytes& CyrillicCodePageBytes();
const CodePageBytes& WesternCodePageBytes();
