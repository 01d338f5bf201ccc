#pragma once

#include "base/BoundedArray.h"
#include "document/LineTable.h"
#include "document/SegmentTable.h"
#include "view/SegmentRegion.h"

class TextLayer;

// The first cell of each line: the layout writes it, the regions and the
// highlight place a line's text by it.
class LineStartArray : public BoundedArray<unsigned> {};

// What the page's clicks hit and where its lines start, built once after the
// layout: one phrase region per phrase of the first translation, numbered
// across all lines, and one segment region per segment of the table.
class PageRegions {
public:
    // The line's first cell; the fallback element's for a line out of range.
    unsigned LineStartCell(unsigned line) const { return lineStarts.At(line); }
    LineStartArray& LineStarts() { return lineStarts; }

    static unsigned CountPhrases(LineTable& lines);
    void BuildPhraseRegions(LineTable& lines, TextLayer& text);
    void BuildSegmentRegions(SegmentTable& table, TextLayer& text);
    const SegmentRegionArray& PhraseRegions() const { return phraseRegions; }
    const SegmentRegionArray& SegmentRegions() const { return segmentRegions; }

private:
    SegmentRegionArray phraseRegions;
    SegmentRegionArray segmentRegions;
    LineStartArray lineStarts;
};
