#include "document/BookDocument.h"

void BookDocument::RecountTotals() {
    SumLineLengths();
    SumStringLists();
}

void BookDocument::SumLineLengths() {
    unsigned total = 0;
    for (unsigned i = 0; i < lines.count; ++i) total += lines.At(i).Text().count;
    totalCharacters = total;
}

void BookDocument::SumStringLists() {
    unsigned total = 0;
    for (unsigned i = 0; i < lines.count; ++i) total += lines.At(i).StringLists().count;
    listTotal = total;
}
