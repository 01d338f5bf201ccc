#pragma once

// What differs between the reader's two builds from one source, and the one
// place that asks which build this is. The UTF-16 build hands the system
// UTF-16 text; the ANSI build's window, menu, text-output, registry,
// settings, process and file-open calls take 8-bit text. Both keep the book
// as UTF-16 (wchar_t) in memory and read the same files.
//
// Text for the system is TCHAR everywhere, written with TEXT() and the
// generic names of the calls (CreateFont, DrawText, lstrlen, _tfopen, ...),
// which pick the build's form. What those names cannot say is below.

#include <windows.h>

#include <ctype.h>
#include <mbstring.h>
#include <stdio.h>
#include <tchar.h>
#include <wchar.h>
#include <wctype.h>

#include "base/CodePageBytes.h"

#ifdef UNICODE
constexpr bool kUtf16Variant = true;
#else
constexpr bool kUtf16Variant = false;
#endif

// A UTF-16 code unit as the page keeps, measures and draws it and as a track
// name is opened: the unit itself, or in the ANSI build its byte in the
// system's ANSI code page (the low byte for a character that the code page
// lacks), one byte a unit.
inline TCHAR VariantUnit(wchar_t unit) {
#ifdef UNICODE
    return unit;
#else
    // Most of a book is ASCII, which every ANSI code page holds as itself.
    if (unit < 0x80) return static_cast<TCHAR>(unit);
    return AnsiCodePageBytes().ByteOf(unit);
#endif
}

// A unit of a window title or a balloon: writes it at `place` and returns
// the character set that the text is shown in. The ANSI build shows Cyrillic
// (U+0401 to U+0451) through code page 1251 in the Cyrillic character set
// and everything else through code page 1252; a unit that its code page
// lacks keeps its low byte, as on the page.
inline int ToDisplayUnit(wchar_t unit, TCHAR* place) {
#ifdef UNICODE
    *place = unit;
    return ANSI_CHARSET;
#else
    const bool cyrillic = unit >= 0x0401 && unit <= 0x0451;
    *place = (cyrillic ? CyrillicCodePageBytes() : WesternCodePageBytes()).ByteOf(unit);
    return cyrillic ? RUSSIAN_CHARSET : ANSI_CHARSET;
#endif
}

// Whether a unit of the page is a letter of a word, for drawing word by
// word. The ANSI build tests the byte widened with sign extension, so only
// A to Z and a to z are letters: the bytes from 0x80 up are one-character
// words of their own.
inline bool IsWordLetter(TCHAR unit) {
#ifdef UNICODE
    return iswalpha(unit) != 0;
#else
    const int widened = static_cast<signed char>(unit);
    return widened >= 0 && isalpha(widened) != 0;
#endif
}

// A character of one of the program's own ASCII texts as a UTF-16 code
// unit. The ANSI build widens the byte with sign extension, which leaves
// ASCII as it is.
inline wchar_t WidenAscii(TCHAR c) {
#ifdef UNICODE
    return c;
#else
    return static_cast<wchar_t>(static_cast<signed char>(c));
#endif
}

// Whether a unit is of the Hebrew or the Arabic block (U+05B1 to U+06FC),
// whose text reads from the right. 8-bit text, in code page 1251 or 1252,
// holds neither.
inline bool IsRightToLeftUnit(TCHAR unit) {
#ifdef UNICODE
    return unit >= 0x05B1 && unit <= 0x06FC;
#else
    (void)unit;
    return false;
#endif
}

// Whether two file names are the same. The ANSI build compares them as
// multibyte strings, a plain byte comparison under a single-byte code page.
inline bool SameFileName(const TCHAR* a, const TCHAR* b) {
#ifdef UNICODE
    return wcscmp(a, b) == 0;
#else
    return _mbscmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
#endif
}

// Opens a file by name (a bare name is looked for in the current directory)
// for reading its bytes as they are. Binary mode: a text-mode open would drop
// every CR and stop at the first 0x1A byte, which the low byte of U+041A and
// friends is. Null when the file cannot be opened.
inline FILE* OpenForReading(const TCHAR* fileName) { return _tfopen(fileName, TEXT("rb")); }

// Only read from: a failing close loses nothing.
inline void CloseAfterReading(FILE* file) { static_cast<void>(fclose(file)); }
