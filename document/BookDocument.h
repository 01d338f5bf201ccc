#pragma once

#include "document/LineTable.h"
#include "document/SegmentTable.h"

// The one book in memory: lines, translations, segments and two totals.
class BookDocument {
public:
    BookDocument() = default;
    BookDocument(const BookDocument&) = delete;
    BookDocument& operator=(const BookDocument&) = delete;
    virtual ~BookDocument() = default;

    // The process's one document, which the program builds before anything
    // runs and hands over with SetInstance.
    static BookDocument& Instance();
    static void SetInstance(BookDocument& document);

    LineTable& Lines() { return lines; }
    SegmentTable& Segments() { return segments; }
    unsigned TotalCharacters() const { return totalCharacters; }
    // The cells of the laid-out page: TextLine::CellCount of every line.
    unsigned TotalCells() const { return totalCells; }
    // The string lists of all lines; 0, since no file fills them.
    unsigned ListTotal() const { return listTotal; }

    void RecountTotals();
    void SumLineLengths();
    void SumStringLists();

private:
    unsigned totalCharacters = 0;
    unsigned totalCells = 0;
    unsigned listTotal = 0;
    LineTable lines;
    // Declared last so it is destroyed first.
    SegmentTable segments;
};
