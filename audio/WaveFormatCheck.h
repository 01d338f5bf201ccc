#pragma once

#include <windows.h>
#include <mmsystem.h>

// Whether a track's format may be handed to the wave output: its fields agree
// with each other for its kind (PCM, IEEE float, extensible with a PCM or float
// sub-format, the compressed kinds whose layout is known) and stay within what
// the player supports. The wave output trusts the fields it is given: with
// some that disagree it asserts, corrupts its heap, divides by zero, hangs or
// never gives a chunk back. `heldBytes` is how much of the "fmt " chunk the
// format holds; its extra size never states more.
[[nodiscard]] bool IsPlayableFormat(const WAVEFORMATEX& format, unsigned heldBytes);

// Uncompressed samples (PCM and IEEE float, plain or extensible): the block
// size and the byte rate follow from the channels, the rate and the bits, so
// they are worked out from those rather than trusted, as widely used players
// do; a file whose writer got them wrong still plays. Fields that cannot
// describe sound (no channels, a rate or bits that no device takes) are left
// as they stand, for IsPlayableFormat to refuse. The extra size must state
// no more bytes than the format holds, as a WaveTrack's never does.
void WorkOutDerivedFields(WAVEFORMATEX& format);

// Whether the wave output refused to open because of the format it was given
// (the track cannot be played) rather than because of the device itself (none
// there, busy, out of memory).
[[nodiscard]] bool OpenRefusedTheFormat(MMRESULT result);
