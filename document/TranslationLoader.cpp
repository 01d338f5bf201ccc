#include "document/BookLoader.h"

#include <limits.h>
#include <string.h>

#include "document/TranslationFileName.h"
#include "document/UnitBuffer.h"

namespace {
const wchar_t kLineFeed = L'\n';

// One record of a translation file: a header line and a text line.
struct Record {
    unsigned line = 0;
    unsigned first = 0;
    unsigned last = 0;
    unsigned textStart = 0;  // the first unit of the text line
    unsigned next = 0;       // just after the text line's LF, or the end of the text
};

// A phrase is kept only when its range lies inside its line: a click, an
// outline, a balloon or a highlight built from it can then never reach the
// cells of another line. Both passes ask here, so their counts agree.
bool PhraseFitsLine(unsigned first, unsigned last, unsigned lineLength) {
    return first <= last && last < lineLength && last <= static_cast<unsigned>(INT_MAX);
}

// Reads the record at pos. Both passes walk the file through here, so they
// agree on where every record starts and ends.
Record ReadRecord(BookLoader& loader, const wchar_t* units, unsigned count, unsigned pos) {
    Record record;
    record.textStart = loader.ParseRecordHeader(units, count, pos, record.line, record.first, record.last);
    loader.SkipLineEnds(units, count, 1, record.textStart);
    record.next = record.textStart;
    loader.SkipLineEnds(units, count, 1, record.next);
    return record;
}

// The text line without its CR LF; a text cut short by the end of the file
// keeps all it has. A bare LF, or nothing at all, leaves the phrase untouched.
void StorePhrase(Phrase& phrase, const wchar_t* units, unsigned count, const Record& record) {
    const unsigned start = record.textStart;
    if (start >= count) return;
    unsigned length = record.next - start;
    if (units[record.next - 1] == kLineFeed) {
        if (length < 2) return;
        length -= 2;
    }
    // A text that cannot be stored leaves the phrase with its range and no text.
    if (phrase.Resize(length)) memcpy(phrase.items, units + start, length * sizeof(wchar_t));
    phrase.Set(static_cast<int>(record.first), static_cast<int>(record.last));
}
}  // namespace

void BookLoader::LoadTranslations(LineTable& lines) {
    TCHAR name[kTranslationNameSize];
    unsigned n = 0;
    while (n < kMaxTranslationFiles && FormatTranslationFileName(name, n + 1) && FileExists(name)) ++n;

    lines.SetTranslationCount(n);
    AllocatePhraseLists(lines, n);

    // A file that cannot be read (gone since it was counted, or too big for
    // memory) leaves its translation without phrases; the others still load.
    for (unsigned i = 0; i < n; ++i) {
        wchar_t* units = nullptr;
        unsigned count = 0;
        if (!FormatTranslationFileName(name, i + 1) || !ReadUtf16File(units, name, count)) continue;
        ParseTranslation(lines, i, units, count);
        if (ownsBuffers) FreeUnitBuffer(units);
    }
}

// A line whose lists cannot be had falls back on the empty list for every
// translation: it shows no balloons, and the other lines keep theirs.
void BookLoader::AllocatePhraseLists(LineTable& lines, unsigned n) {
    for (unsigned i = 0; i < lines.count; ++i) (void)lines.At(i).Translations().Resize(n);
}

void BookLoader::ParseTranslation(LineTable& lines, unsigned translation, const wchar_t* units,
                                  unsigned count) {
    SizePhraseLists(lines, translation, units, count);
    ReadPhrases(lines, translation, units, count);
}

void BookLoader::SizePhraseLists(LineTable& lines, unsigned translation, const wchar_t* units,
                                 unsigned count) {
    unsigned pos = 0;
    for (unsigned l = 0; l < lines.count; ++l) {
        TextLine& line = lines.At(l);
        unsigned kept = CountLineRecords(units, count, l, line.Text().count, pos);
        // A list that cannot be had stays empty; the second pass writes only
        // the phrases that the list holds.
        if (kept > 0) (void)line.Translation(translation).Resize(kept);
    }
}

unsigned BookLoader::CountLineRecords(const wchar_t* units, unsigned count, unsigned line,
                                      unsigned lineLength, unsigned& pos) {
    unsigned kept = 0;
    // Every record ends past at least one unit, so the walk always ends.
    while (pos < count) {
        Record record = ReadRecord(*this, units, count, pos);
        if (record.line != line) break;
        if (PhraseFitsLine(record.first, record.last, lineLength)) ++kept;
        pos = record.next;
    }
    return kept;
}

void BookLoader::ReadPhrases(LineTable& lines, unsigned translation, const wchar_t* units,
                             unsigned count) {
    unsigned pos = 0;
    for (unsigned l = 0; l < lines.count; ++l) {
        TextLine& line = lines.At(l);
        PhraseList& phrases = line.Translation(translation);
        const unsigned lineLength = line.Text().count;
        unsigned k = 0;
        // The same walk as the first pass: a record it dropped is skipped
        // here too, and a list it could not allocate gets nothing written
        // (its records never slide onto the phrases of later lines).
        while (pos < count) {
            Record record = ReadRecord(*this, units, count, pos);
            if (record.line != l) break;
            if (PhraseFitsLine(record.first, record.last, lineLength)) {
                if (k < phrases.count) StorePhrase(phrases.At(k), units, count, record);
                ++k;
            }
            pos = record.next;
        }
    }
}

unsigned BookLoader::ParseRecordHeader(const wchar_t* units, unsigned count, unsigned pos,
                                       unsigned& line, unsigned& first, unsigned& last) {
    pos = ParseDecimal(units, count, pos, line);
    // One separator unit, whatever it is, but never the line's LF: a short
    // header must not take its numbers from the text line below it.
    if (pos < count && units[pos] != kLineFeed) ++pos;
    pos = ParseDecimal(units, count, pos, first);
    if (pos < count && units[pos] != kLineFeed) ++pos;
    pos = ParseDecimal(units, count, pos, last);
    return pos;
}

void BookLoader::SkipLineEnds(const wchar_t* units, unsigned count, unsigned n, unsigned& pos) {
    for (unsigned i = 0; i < n && pos < count; ++i) {
        while (pos < count && units[pos] != kLineFeed) ++pos;
        if (pos < count) ++pos;
    }
}

unsigned ParseDecimal(const wchar_t* units, unsigned count, unsigned start, unsigned& value) {
    unsigned result = 0;
    unsigned pos = start;
    while (pos < count && units[pos] >= L'0' && units[pos] <= L'9') {
        result = result * 10u + static_cast<unsigned>(units[pos] - L'0');
        ++pos;
    }
    value = result;
    return pos;
}
