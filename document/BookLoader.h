#pragma once

#include <windows.h>

#include "base/UniqueArray.h"
#include "document/BookDocument.h"

class TranslationRecordWalk;

// Fills a segment table with every spoken segment of an edition.
using SegmentTableFiller = void (*)(SegmentTable& table);

// What reading a UTF-16 text file gave.
enum class TextFileRead {
    Read,         // the units after the byte-order mark (none for an empty file)
    CannotOpen,   // the file is missing or cannot be opened for reading
    NotUtf16,     // the file does not begin with the UTF-16 little-endian byte-order mark
    OutOfMemory,  // there is no room for its units
};

// The UTF-16 units of a text file as the loader read them.
using UnitBuffer = UniqueArray<wchar_t>;

class BookLoaderBase {
public:
    BookLoaderBase() = default;
    virtual ~BookLoaderBase() = default;

protected:
    // Set for good: the loader frees every text buffer once it has been used
    // (each is held by a UnitBuffer). It states what the loader does to its
    // buffers; nothing needs to read it.
    unsigned char ownsBuffers = 1;
};

// Turns "book.txt" and the translation files into the document, and has the
// generated code fill the segment table. Runs once, at start-up.
class BookLoader : public BookLoaderBase {
public:
    BookLoader() = default;
    BookLoader(const BookLoader&) = delete;
    BookLoader& operator=(const BookLoader&) = delete;
    ~BookLoader() override = default;

    // The process's one loader, which the program builds before anything
    // runs and hands over with SetInstance.
    static BookLoader& Instance();
    static void SetInstance(BookLoader& loader);

    // True when the document holds a page: the book, or the message that
    // stands in its place (see HoldsTheBook).
    [[nodiscard]] bool LoadAll();
    [[nodiscard]] bool LoadBookText(LineTable& lines);
    // Whether the last LoadBookText put the book into the lines: "book.txt"
    // was read and holds a unit that is neither a line end (LF, CR), nor a
    // blank (space, tab), nor a NUL. False when a message stands in its
    // place, when nothing was loaded, and when the file holds nothing else
    // (no bytes, the byte-order mark alone, blank lines of either line end,
    // or the NULs that a failed copy leaves): such a file is as empty as one
    // of no bytes.
    bool HoldsTheBook() const { return holdsTheBook; }
    // Reads a whole UTF-16 little-endian file without its byte-order mark
    // into `buffer`, which gives up whatever it held; an empty text leaves
    // it empty. The count is what the second pass actually read. Anything
    // but Read leaves no buffer and a count of 0: a file of no bytes is an
    // empty text, but any other file without the mark is not UTF-16 text,
    // and none of its bytes are taken for units.
    [[nodiscard]] TextFileRead ReadUtf16File(UnitBuffer& buffer, const TCHAR* fileName, unsigned& unitCount);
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
    // Counts the records of `line` that the walk hands out whose range lies
    // inside the line (the others are dropped in both passes).
    unsigned CountLineRecords(TranslationRecordWalk& walk, unsigned line, unsigned lineLength);
    // Reads the three numbers of a header without ever passing over its LF:
    // numbers that the line lacks read as 0.
    unsigned ParseRecordHeader(const wchar_t* units, unsigned count, unsigned pos,
                               unsigned& line, unsigned& first, unsigned& last);
    void SkipLineEnds(const wchar_t* units, unsigned count, unsigned n, unsigned& pos);

    // The segment data that FillSegmentTable puts into a table: the
    // edition's, handed over by its reader window.
    void UseSegmentData(SegmentTableFiller filler) { segmentData = filler; }
    // Fills the table from the segment data; without any, empties it.
    void FillSegmentTable(SegmentTable& table);

private:
    // The message that takes the book's place: the missing-file text, or the
    // text that says what "book.txt" must be.
    [[nodiscard]] bool TakeMessage(bool notUtf16);
    void ReleaseText();

    UnitBuffer textBuffer;
    unsigned unitCount = 0;
    bool holdsTheBook = false;
    SegmentTableFiller segmentData = nullptr;
};

// Reads one unsigned decimal number (digits '0' to '9', wrapping at 32 bits);
// returns the position after the digits.
unsigned ParseDecimal(const wchar_t* units, unsigned count, unsigned start, unsigned& value);
