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

// Whether the wave output refused to open because of the format it was given
// (the track cannot be played) rather than because of the device itself (none
// there, busy, out of memory).
[[nodiscard]] bool OpenRefusedTheFormat(MMRESULT result);
