/*
 * Keeps a pointer to the process's one document and recomputes its totals: RecountTotals walks all
 * lines twice, summing text units and page cells, then string-list sizes.
 */
#include "document/BookDocument.h"

namespace {
BookDocument* theDocument = nullptr;
}  // namespace

// Dereferences the pointer SetInstance stored, so SetInstance must run first.
BookDocument& BookDocument::Instance() { return *theDocument; }

void BookDocument::SetInstance(BookDocument& document) { theDocument = &document; }

void BookDocument::RecountTotals() {
    SumLineLengths();
    SumStringLists();
}

void BookDocument::SumLineLengths() {
    unsigned total = 0;
    unsigned cells = 0;
    for (unsigned i = 0; i < lines.count; ++i) {
        total += lines.At(i).Text().count;
        cells += lines.At(i).CellCount();
    }
    totalCharacters = total;
    totalCells = cells;
}

void BookDocument::SumStringLists() {
    unsigned total = 0;
    for (unsigned i = 0; i < lines.count; ++i) total += lines.At(i).StringLists().count;
    listTotal = total;
}
