#include "document/TranslationRecordWalk.h"

#include "document/BookLoader.h"

bool TranslationRecordWalk::Next(unsigned line, TranslationRecord& record) {
    if (ended) return false;
    if (!pending) {
        if (pos >= count) {
            ended = true;
            return false;
        }
        // Both passes read records through here, so they agree on where
        // every record starts and ends.
        current.textStart = loader.ParseRecordHeader(units, count, pos, current.line, current.first, current.last);
        loader.SkipLineEnds(units, count, 1, current.textStart);
        current.next = current.textStart;
        loader.SkipLineEnds(units, count, 1, current.next);
        // Every record ends past at least one unit, so the walk always ends.
        pos = current.next;
        pending = true;
    }
    if (current.line > line) return false;
    if (current.line < line) {
        // Lines are asked for in ascending order: this one never comes again.
        ended = true;
        return false;
    }
    pending = false;
    record = current;
    return true;
}
