#pragma once

#include <windows.h>
#include <mmsystem.h>

// The arithmetic that turns times of a track into bytes of its sound data.
// Free of any file or device, so that each rule can be tried on its own.

// Where a range of the sound data begins and where it ends (the byte after
// its last). Empty when end is not above start.
//
// `lastUnit` is where the unit that the end time falls in begins, when the
// end was rounded up to hold it and a block of the format lasts longer than
// a millisecond (compressed formats); `end` otherwise. The next range on the
// track cannot have that unit's bytes again, so a short segment that follows
// may lie wholly inside it: the unit goes to the device as a chunk of its
// own, so that the segment can be lit while just that unit plays. A unit of
// a plain format is a frame, shorter than any segment: no chunk is cut for it.
struct ByteRange {
    unsigned start = 0;
    unsigned end = 0;
    unsigned lastUnit = 0;
};

// Every offset is a multiple of this: the format's block, so that no range
// begins inside a sample frame (16-bit stereo begun 2 bytes into a frame
// would swap its channels), and even, as offsets always were for the 16-bit
// mono of the tracks.
unsigned OffsetAlignment(unsigned blockAlign);

// Where the last whole frame of `dataSize` bytes of sound ends: no range
// reaches past it, and one that begins there holds nothing.
unsigned WholeFramesEnd(unsigned dataSize, unsigned blockAlign);

// Where the range before ended, for a range that goes on after it on the
// same track: a segment, the gap after it and the next segment meet at
// equal times, and must meet at the same byte too. Rounded on their own, the
// end of one up and the start of the next down, both would hold the block
// (or, for 16-bit sound, the sample) that the time falls in, and it would be
// heard twice; so would a block that a later start falls in, when the end
// before it was rounded up over that start.
struct RangeJoin {
    bool known = false;
    unsigned endMs = 0;
    unsigned endByte = 0;
};

// The bytes of a range from `startMs` to `endMs` at `bytesPerSecond`: each
// time times the rate times 0.001 in floating point, truncated; the start
// aligned down, the end up, and both kept within the data's whole frames. An
// end before the start plays the 2 ms before the end. A range that begins at
// or after the end time of the range `after` begins no earlier than that
// range's end byte.
ByteRange RangeBytes(unsigned startMs, unsigned endMs, unsigned bytesPerSecond, unsigned blockAlign,
                     unsigned dataSize, const RangeJoin& after = RangeJoin());

// The next chunk of a range with `remaining` bytes left: everything when
// fewer than 20001 remain, else 10000 bytes' worth of whole blocks; where a
// block (or the two that an odd block is aligned to) is larger than that, one
// such unit, and never more than remains.
unsigned NextChunkSize(unsigned remaining, unsigned blockAlign);

// The next chunk of `range` read from `position`: as NextChunkSize, but one
// that would run into the range's last unit from before it stops where the
// unit begins.
unsigned NextChunkSize(const ByteRange& range, unsigned position, unsigned blockAlign);

// The track's length in milliseconds as the gap at its end uses it: the data
// size over the rate's whole thousands, which comes out a little long for
// 44.1 kHz; exact for rates below 1000 bytes a second; 0 for a rate of 0.
unsigned TrackDurationMs(unsigned dataSize, unsigned bytesPerSecond);
