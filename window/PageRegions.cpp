// The hit regions of the page, built once after the layout: one per phrase of
// the first translation, numbered across all lines, and one per segment.
#include "window/PageRegions.h"

unsigned PageRegions::CountPhrases(LineTable& lines) {
    unsigned total = 0;
    for (unsigned i = 0; i < lines.count; ++i) total += lines.At(i).Translation(0).count;
    return total;
}

void PageRegions::BuildPhraseRegions(LineTable& lines, TextLayer& text) {
    if (!phraseRegions.Resize(CountPhrases(lines))) return;  // no phrases, or no room: nothing to hit
    unsigned k = 0;
    for (unsigned j = 0; j < lines.count; ++j) {
        PhraseList& phrases = lines.At(j).Translation(0);
        for (unsigned o = 0; o < phrases.count; ++o) {
            phraseRegions.BuildRegion(text, LineStartCell(j), phrases.At(o), j, o, k++);
        }
    }
}

// Region j belongs to segment j, whether or not its line was loaded.
void PageRegions::BuildSegmentRegions(SegmentTable& table, TextLayer& text) {
    if (!segmentRegions.Resize(table.count)) return;
    unsigned previousLine = 0xFFFFFFFFu;
    unsigned ordinal = 0;
    for (unsigned j = 0; j < table.count; ++j) {
        const Segment& segment = table.At(j);
        const unsigned line = static_cast<unsigned>(segment.Line());
        if (line == previousLine) {
            ++ordinal;
        } else {
            previousLine = line;
            ordinal = 0;
        }
        TextRange range;
        range.Set(segment.First(), segment.Last());
        segmentRegions.BuildRegion(text, LineStartCell(line), range, line, ordinal, j);
    }
}
