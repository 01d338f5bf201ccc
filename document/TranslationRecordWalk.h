#pragma once

class BookLoader;

// One record of a translation file: a header line and a text line.
struct TranslationRecord {
    unsigned line = 0;
    unsigned first = 0;
    unsigned last = 0;
    unsigned textStart = 0;  // the first unit of the text line
    unsigned next = 0;       // just after the text line's LF, or the end of the text
};

// Hands out the records of one translation file to the book's lines, asked
// for in ascending order. Each record is read exactly once, however far ahead
// of the line being asked for its line number lies (or whether that line ever
// comes): a file of any size costs time in proportion to its size, not to its
// size times the book's line count.
//
// A record waits for the line it names. A record that names a line already
// passed ends the walk: neither it nor anything after it is handed out.
class TranslationRecordWalk {
public:
    TranslationRecordWalk(BookLoader& loader, const wchar_t* units, unsigned count)
        : loader(loader), units(units), count(count) {}

    // The next record of `line`; false when the record at hand belongs to a
    // later line, or when there is none left for any line.
    [[nodiscard]] bool Next(unsigned line, TranslationRecord& record);

private:
    BookLoader& loader;
    const wchar_t* units;
    unsigned count;
    unsigned pos = 0;
    bool pending = false;  // `current` is read and not yet handed out
    bool ended = false;
    TranslationRecord current;
};
