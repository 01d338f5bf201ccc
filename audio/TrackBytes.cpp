#include "audio/TrackBytes.h"

namespace {
const unsigned kChunkBytes = 10000;
const unsigned kLastChunkBelow = 20001;

// A time at a rate, truncated, or `limit` when it lies at or beyond it (the
// product of two 32-bit values need not fit 32 bits).
unsigned TimeToByte(unsigned ms, unsigned bytesPerSecond, unsigned limit) {
    const double exact = (static_cast<double>(ms) * static_cast<double>(bytesPerSecond)) * 0.001;
    if (exact >= static_cast<double>(limit)) return limit;
    return static_cast<unsigned>(exact);
}

// A compressed block holds many frames; a plain format's block is one frame,
// a fraction of a millisecond.
bool BlockOutlastsAMillisecond(unsigned blockAlign, unsigned bytesPerSecond) {
    return static_cast<unsigned long long>(blockAlign) * 1000ull > bytesPerSecond;
}
}  // namespace

unsigned OffsetAlignment(unsigned blockAlign) {
    if (blockAlign == 0) return 2;
    return blockAlign % 2 == 0 ? blockAlign : 2 * blockAlign;
}

// An 8-bit mono track may end on an odd byte.
unsigned WholeFramesEnd(unsigned dataSize, unsigned blockAlign) {
    const unsigned frame = blockAlign == 0 ? 1 : blockAlign;
    return dataSize - dataSize % frame;
}

ByteRange RangeBytes(unsigned startMs, unsigned endMs, unsigned bytesPerSecond, unsigned blockAlign,
                     unsigned dataSize, const RangeJoin& after) {
    const unsigned align = OffsetAlignment(blockAlign);
    const unsigned limit = WholeFramesEnd(dataSize, blockAlign);
    if (endMs < startMs) startMs = endMs < 2 ? 0 : endMs - 2;
    ByteRange range;
    range.start = TimeToByte(startMs, bytesPerSecond, limit);
    if (range.start < limit) range.start -= range.start % align;
    if (after.known && startMs >= after.endMs && range.start < after.endByte)
        range.start = after.endByte < limit ? after.endByte : limit;
    const unsigned exactEnd = TimeToByte(endMs, bytesPerSecond, limit);
    range.end = exactEnd;
    if (range.end % align != 0) {
        range.end += align - range.end % align;
        if (range.end > limit) range.end = limit;
    }
    if (range.end < range.start) range.end = range.start;
    range.lastUnit = range.end;
    if (range.end > exactEnd && BlockOutlastsAMillisecond(blockAlign, bytesPerSecond)) {
        const unsigned unitStart = exactEnd - exactEnd % align;
        if (unitStart > range.start) range.lastUnit = unitStart;
    }
    return range;
}

unsigned NextChunkSize(unsigned remaining, unsigned blockAlign) {
    if (remaining < kLastChunkBelow) return remaining;
    const unsigned align = OffsetAlignment(blockAlign);
    // Compressed blocks may be larger than a chunk (ADPCM's reach 32 KB): a
    // chunk of no whole block would hold nothing, and the range would end
    // unheard.
    if (align > kChunkBytes) return align < remaining ? align : remaining;
    return kChunkBytes - kChunkBytes % align;
}

unsigned NextChunkSize(const ByteRange& range, unsigned position, unsigned blockAlign) {
    const unsigned remaining = range.end > position ? range.end - position : 0;
    const unsigned size = NextChunkSize(remaining, blockAlign);
    if (position < range.lastUnit && size > range.lastUnit - position) return range.lastUnit - position;
    return size;
}

unsigned TrackDurationMs(unsigned dataSize, unsigned bytesPerSecond) {
    if (bytesPerSecond >= 1000) return dataSize / (bytesPerSecond / 1000);
    if (bytesPerSecond == 0) return 0;
    const unsigned long long ms = static_cast<unsigned long long>(dataSize) * 1000ull / bytesPerSecond;
    return ms > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(ms);
}
