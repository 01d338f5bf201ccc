// The hit regions of the page, built once after the layout: one per phrase of
// the first translation, numbered across all lines, and one per segment.
#include "document/BookDocument.h"
#include "window/ReaderWindow.h"

void ReaderWindow::BuildPhraseRegions(LineTable& lines) {
    if (!phraseRegions.Resize(CountPhrases(lines))) return;  // no phrases, or no room: nothing to hit
    unsigned k = 0;
    for (unsigned j = 0; j < lines.count; ++j) {
        PhraseList& phrases = lines.At(j).Translation(0);
        for (unsigned o = 0; o < phrases.count; ++o) {
            phraseRegions.BuildRegion(textLayer, LineStartCell(j), phrases.At(o), j, o, k++);
        }
    }
}

// Region j belongs to segment j, whether or not its line was loaded.
void ReaderWindow::BuildSegmentRegions(SegmentTable& table) {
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
        segmentRegions.BuildRegion(textLayer, LineStartCell(line), range, line, ordinal, j);
    }
}
