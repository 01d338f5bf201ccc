#include "document/BookLoader.h"

#include <stdio.h>
#include <string.h>

#include "base/TextVariant.h"
#include "document/ReadPassHook.h"

static_assert(sizeof(wchar_t) == 2, "the files hold 16-bit units and are read straight into wchar_t");

namespace {
const TCHAR kBookFileName[] = TEXT("book.txt");

// Shown as a one-line book when "book.txt" is missing; the two trailing
// spaces are part of it.
#define QUILLORAS_MISSING_BOOK_MESSAGE                                                                   \
    "Error - the file book.txt is not found. Please check that all necessary files are in the same " \
    "directory with the file Quilloras.exe.  "
// Shown the same way when "book.txt" is there but is not UTF-16 text: its
// bytes would otherwise show as a page of garbage.
#define QUILLORAS_NOT_UTF16_BOOK_MESSAGE                                                              \
    "Error - the file book.txt is not Unicode text. It must be saved as UTF-16 (little-endian) text " \
    "that begins with its byte-order mark."
const TCHAR kMissingBookMessage[] = TEXT(QUILLORAS_MISSING_BOOK_MESSAGE);
const TCHAR kNotUtf16BookMessage[] = TEXT(QUILLORAS_NOT_UTF16_BOOK_MESSAGE);

// The byte-order mark of UTF-16 little-endian text, as its first two bytes.
const unsigned char kByteOrderMark[2] = {0xFF, 0xFE};
const wchar_t kCarriageReturn = L'\r';

// Keeps CountLines' "one line more than LFs" inside 32 bits.
const unsigned long long kMaxUnits = 0xFFFFFFFEull;

// The complete 16-bit units after the first one, from the file's size: a
// file of tens of megabytes read block by block only to be counted costs
// hundreds of milliseconds here. A size that cannot be had counts as empty.
unsigned CountUnitsAfterFirst(FILE* file) {
    if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
    const long long size = _ftelli64(file);
    const unsigned long long bytes = size > 0 ? static_cast<unsigned long long>(size) : 0;
    unsigned long long units = bytes / 2;
    units = units > 0 ? units - 1 : 0;
    return static_cast<unsigned>(units < kMaxUnits ? units : kMaxUnits);
}

enum class MarkRead { Marked, EmptyFile, Unmarked };

// Reads the first two bytes, which must be the byte-order mark. A file of no
// bytes at all is an empty text.
MarkRead ReadByteOrderMark(FILE* file) {
    unsigned char mark[2] = {0, 0};
    const size_t got = fread(mark, 1, sizeof mark, file);
    if (got == 0) return MarkRead::EmptyFile;
    if (got == sizeof mark && mark[0] == kByteOrderMark[0] && mark[1] == kByteOrderMark[1]) return MarkRead::Marked;
    return MarkRead::Unmarked;
}

// Whether the text holds a character that shows the book: line ends, blanks
// and NULs are all that a failed copy or a file of blank lines holds.
bool HoldsACharacter(const wchar_t* units, unsigned count) {
    for (unsigned j = 0; j < count; ++j) {
        const wchar_t unit = units[j];
        if (unit != L'\n' && unit != kCarriageReturn && unit != L' ' && unit != L'\t' && unit != L'\0') return true;
    }
    return false;
}

// Reads up to `capacity` units; returns how many it got.
unsigned ReadUnits(FILE* file, wchar_t* buffer, unsigned capacity) {
    unsigned read = 0;
    while (read < capacity) {
        size_t got = fread(buffer + read, sizeof(wchar_t), capacity - read, file);
        if (got == 0) break;
        read += static_cast<unsigned>(got);
    }
    return read;
}
}  // namespace

namespace {
BookLoader* theLoader = nullptr;
}  // namespace

BookLoader& BookLoader::Instance() { return *theLoader; }

void BookLoader::SetInstance(BookLoader& loader) { theLoader = &loader; }

bool BookLoader::LoadAll() {
    BookDocument& document = BookDocument::Instance();
    LineTable& lines = document.Lines();
    SegmentTable& segments = document.Segments();

    bool loaded = LoadBookText(lines);
    if (loaded) {
        LoadTranslations(lines);
        FillSegmentTable(segments);
        document.RecountTotals();
    }
    ReleaseText();
    return loaded;
}

void BookLoader::FillSegmentTable(SegmentTable& table) {
    if (segmentData) {
        segmentData(table);
    } else {
        table.Clear();
    }
}

bool BookLoader::LoadBookText(LineTable& lines) {
    ReleaseText();
    holdsTheBook = false;
    const TextFileRead read = ReadUtf16File(textBuffer, kBookFileName, unitCount);
    switch (read) {
    case TextFileRead::Read:
        break;
    case TextFileRead::CannotOpen:
        if (!TakeMessage(false)) return false;
        break;
    case TextFileRead::NotUtf16:
        if (!TakeMessage(true)) return false;
        break;
    case TextFileRead::OutOfMemory:
        // A book that is there but does not fit in memory is not "missing":
        // leave the document empty rather than tell the user a falsehood.
        return false;
    }
    unsigned lineCount = 0;
    CountLines(lineCount, textBuffer.Get(), unitCount);
    if (!lines.Resize(lineCount)) return false;
    SplitLines(lines, textBuffer.Get(), unitCount);
    holdsTheBook = read == TextFileRead::Read && HoldsACharacter(textBuffer.Get(), unitCount);
    return true;
}

bool BookLoader::TakeMessage(bool notUtf16) {
    const TCHAR* const message = notUtf16 ? kNotUtf16BookMessage : kMissingBookMessage;
    // Both messages are plain ASCII: widening each byte gives the same text.
    unsigned length = 0;
    while (message[length] != 0) ++length;
    if (!textBuffer.AllocateForOverwrite(length)) return false;
    for (unsigned i = 0; i < length; ++i) textBuffer[i] = WidenAscii(message[i]);
    unitCount = length;
    return true;
}

void BookLoader::ReleaseText() {
    textBuffer.Reset();
    unitCount = 0;
}

TextFileRead BookLoader::ReadUtf16File(UnitBuffer& buffer, const TCHAR* fileName, unsigned& count) {
    buffer.Reset();
    count = 0;

    unsigned expected = 0;
    if (FILE* file = OpenForReading(fileName)) {
        expected = CountUnitsAfterFirst(file);
        CloseAfterReading(file);
    }
    ReadPassHook::RunBetweenPasses();

    UnitBuffer units;
    if (expected != 0 && !units.AllocateForOverwrite(expected)) return TextFileRead::OutOfMemory;
    FILE* file = OpenForReading(fileName);
    if (!file) return TextFileRead::CannotOpen;
    // What the second pass reads counts: the file may have changed since it
    // was counted.
    const MarkRead mark = ReadByteOrderMark(file);
    const unsigned read = units && mark == MarkRead::Marked ? ReadUnits(file, units.Get(), expected) : 0;
    CloseAfterReading(file);
    if (mark == MarkRead::Unmarked) return TextFileRead::NotUtf16;
    // An empty text hands out no buffer.
    if (read != 0) buffer.Swap(units);
    count = read;
    return TextFileRead::Read;
}

void BookLoader::CountLines(unsigned& lineCount, const wchar_t* units, unsigned count) {
    const wchar_t separator = LineSeparator();
    unsigned lines = 1;
    for (unsigned j = 0; j < count; ++j) {
        if (units[j] == separator) ++lines;
    }
    lineCount = lines;
}

void BookLoader::SplitLines(LineTable& lines, const wchar_t* units, unsigned count) {
    const wchar_t separator = LineSeparator();
    unsigned lineStart = 0;
    unsigned lineIndex = 0;
    unsigned spaces = 0;
    for (unsigned j = 0; j < count; ++j) {
        const bool atSeparator = units[j] == separator;
        if (units[j] == L' ') ++spaces;
        if (!atSeparator && j + 1 != count) continue;

        // The LF belongs to no line; a last unit that is not LF belongs to its line.
        const unsigned lineEnd = atSeparator ? j : j + 1;
        const unsigned length = lineEnd - lineStart;
        TextLine& line = lines.At(lineIndex);
        // Spans of a text that could not be stored would point past it, so
        // such a line gets none.
        const bool textStored = line.Text().Resize(length) || length == 0;
        // A line without spans is laid out as one empty word: nothing is lost
        // that the text itself still holds.
        (void)line.Words().Resize(textStored ? spaces + 1 : 0);
        CopyUnits(line.Text(), units + lineStart, length);
        SplitWords(line.Words(), units + lineStart, length);
        line.SetClosedByLineEnd(atSeparator);
        ++lineIndex;
        lineStart = j + 1;
        spaces = 0;
    }
}

void BookLoader::SplitWords(WordSpanArray& words, const wchar_t* units, unsigned count) {
    unsigned wordStart = 0;
    unsigned span = 0;
    for (unsigned j = 0; j < count; ++j) {
        const bool lastUnit = j + 1 == count;
        // A space closes a word and is no part of it; so is the line's last
        // unit when it is the CR of a CR LF line end. Any other last unit (a
        // line ended by LF alone, or the book's last line without a line end)
        // is the last character of the last word, and nothing closes it: the
        // page gives such a line one cell more for the gap after that word
        // (TextLine::CellCount).
        const bool closes = units[j] == L' ' || (lastUnit && units[j] == kCarriageReturn);
        if (!closes && !lastUnit) continue;
        const unsigned end = closes ? j : count;
        if (span < words.count) words.At(span).Set(wordStart, end - wordStart);
        ++span;
        wordStart = j + 1;
    }
}

void BookLoader::CopyUnits(LineText& text, const wchar_t* source, unsigned n) {
    const unsigned copied = n < text.count ? n : text.count;
    if (copied != 0) memcpy(text.items.Get(), source, copied * sizeof(wchar_t));
}

wchar_t BookLoader::LineSeparator() { return WidenAscii(TEXT('\n')); }

bool BookLoader::FileExists(const TCHAR* fileName) {
    FILE* file = OpenForReading(fileName);
    if (!file) return false;
    CloseAfterReading(file);
    return true;
}
