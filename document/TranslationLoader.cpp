#include "document/BookLoader.h"

#include <limits.h>
#include <string.h>

#include "document/TranslationFileName.h"
#include "document/TranslationRecordWalk.h"

namespace {
const wchar_t kLineFeed = L'\n';

// A phrase is kept only when its range lies inside its line: a click, an
// outline, a balloon or a highlight built from it can then never reach the
// cells of another line. Both passes ask here, so their counts agree.
bool PhraseFitsLine(unsigned first, unsigned last, unsigned lineLength) {
    return first <= last && last < lineLength && last <= static_cast<unsigned>(INT_MAX);
}

// The text line without its CR LF; a text cut short by the end of the file
// keeps all it has. A bare LF, or nothing at all, leaves the phrase untouched.
void StorePhrase(Phrase& phrase, const wchar_t* units, unsigned count, const TranslationRecord& record) {
    const unsigned start = record.textStart;
    if (start >= count) return;
    unsigned length = record.next - start;
    if (units[record.next - 1] == kLineFeed) {
        if (length < 2) return;
        length -= 2;
    }
    // A text that cannot be stored leaves the phrase with its range and no text.
    if (phrase.Resize(length)) memcpy(phrase.items.Get(), units + start, length * sizeof(wchar_t));
    phrase.Set(static_cast<int>(record.first), static_cast<int>(record.last));
}
}  // namespace

void BookLoader::LoadTranslations(LineTable& lines) {
    TCHAR name[kTranslationNameSize];
    unsigned n = 0;
    while (n < kMaxTranslationFiles && FormatTranslationFileName(name, n + 1) && FileExists(name)) ++n;

    lines.SetTranslationCount(n);
    AllocatePhraseLists(lines, n);

    // A file that cannot be read (gone since it was counted, too big for
    // memory, or not UTF-16 text) leaves its translation without phrases;
    // the others still load.
    for (unsigned i = 0; i < n; ++i) {
        UnitBuffer units;
        unsigned count = 0;
        if (!FormatTranslationFileName(name, i + 1)) continue;
        if (ReadUtf16File(units, name, count) != TextFileRead::Read) continue;
        ParseTranslation(lines, i, units.Get(), count);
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
    TranslationRecordWalk walk(*this, units, count);
    for (unsigned l = 0; l < lines.count; ++l) {
        TextLine& line = lines.At(l);
        unsigned kept = CountLineRecords(walk, l, line.Text().count);
        // A list that cannot be had stays empty; the second pass writes only
        // the phrases that the list holds.
        if (kept > 0) (void)line.Translation(translation).Resize(kept);
    }
}

unsigned BookLoader::CountLineRecords(TranslationRecordWalk& walk, unsigned line, unsigned lineLength) {
    unsigned kept = 0;
    TranslationRecord record;
    while (walk.Next(line, record)) {
        if (PhraseFitsLine(record.first, record.last, lineLength)) ++kept;
    }
    return kept;
}

void BookLoader::ReadPhrases(LineTable& lines, unsigned translation, const wchar_t* units,
                             unsigned count) {
    TranslationRecordWalk walk(*this, units, count);
    for (unsigned l = 0; l < lines.count; ++l) {
        TextLine& line = lines.At(l);
        PhraseList& phrases = line.Translation(translation);
        const unsigned lineLength = line.Text().count;
        unsigned k = 0;
        // The same walk as the first pass: a record it dropped is skipped
        // here too, and a list it could not allocate gets nothing written
        // (its records never slide onto the phrases of later lines).
        TranslationRecord record;
        while (walk.Next(l, record)) {
            if (!PhraseFitsLine(record.first, record.last, lineLength)) continue;
            if (k < phrases.count) StorePhrase(phrases.At(k), units, count, record);
            ++k;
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
