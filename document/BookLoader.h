#pragma once

#include <windows.h>

#include "document/BookDocument.h"

class BookLoaderBase {
public:
    BookLoaderBase() = default;
    virtual ~BookLoaderBase() = default;

protected:
    // While set, every text buffer read is freed once it has been used.
    unsigned char ownsBuffers = 1;
};

// Turns "book.txt" and the translation files into the document, and has the
// generated code fill the segment table. Runs once, at start-up.
class BookLoader : public BookLoaderBase {
public:
    BookLoader() = default;
    BookLoader(const BookLoader&) = delete;
    BookLoader& operator=(const BookLoader&) = delete;
    // LoadAll has released the book text; this only matters for a loader
    // that read a text without LoadAll.
    ~BookLoader() override { ReleaseText(); }

    static BookLoader& Instance();

    [[nodiscard]] bool LoadAll();
    [[nodiscard]] bool LoadBookText(LineTable& lines);
    // Reads a whole UTF-16 file without its first unit (the byte-order mark).
    // The caller owns the buffer; no buffer is handed out for an empty text.
    // The count is what the second pass actually read. False, with no buffer
    // and a count of 0, when the file cannot be opened or memory is short.
    [[nodiscard]] bool ReadUtf16File(wchar_t*& buffer, const TCHAR* fileName, unsigned& unitCount);
    void CountLines(unsigned& lineCount, const wchar_t* units, unsigned count);
    void SplitLines(LineTable& lines, const wchar_t* units, unsigned count);
    void SplitWords(WordSpanArray& words, const wchar_t* units, unsigned count);
    void CopyUnits(LineText& text, const wchar_t* source, unsigned n);
    wchar_t LineSeparator();
    [[nodiscard]] bool FileExists(const TCHAR* fileName);

    void LoadTranslations(LineTable& lines);
    void AllocatePhraseLists(LineTable& lines, unsigned n);
    void ParseTranslation(LineTable& lines, unsigned translation, const wchar_t* units, unsigned count);
    void SizePhraseLists(LineTable& lines, unsigned translation, const wchar_t* units, unsigned count);
    void ReadPhrases(LineTable& lines, unsigned translation, const wchar_t* units, unsigned count);
    // Counts the records of `line` from pos on whose range lies inside the
    // line (the others are dropped in both passes); pos moves past all of
    // the line's records, kept or not.
    unsigned CountLineRecords(const wchar_t* units, unsigned count, unsigned line, unsigned lineLength,
                              unsigned& pos);
    // Reads the three numbers of a header without ever passing over its LF:
    // numbers that the line lacks read as 0.
    unsigned ParseRecordHeader(const wchar_t* units, unsigned count, unsigned pos,
                               unsigned& line, unsigned& first, unsigned& last);
    void SkipLineEnds(const wchar_t* units, unsigned count, unsigned n, unsigned& pos);

    // Generated from the edition's segment data.
    void FillSegmentTable(SegmentTable& table);

private:
    [[nodiscard]] bool TakeMissingFileMessage();
    void ReleaseText();

    wchar_t* textBuffer = nullptr;
    unsigned unitCount = 0;
};

// Reads one unsigned decimal number (digits '0' to '9', wrapping at 32 bits);
// returns the position after the digits.
unsigned ParseDecimal(const wchar_t* units, unsigned count, unsigned start, unsigned& value);
