#pragma once

#include <windows.h>

#include <stddef.h>

#include "base/KernelHandles.h"

// The sound library (winmm.dll) is linked through a delay import
// (cmake/winmm-delayed.def): the first call of one of its functions loads it,
// and a DLL or a function that cannot be loaded there raises an exception
// that ends the program. The player therefore loads it itself and finds every
// function of the list in it before its first call: with the DLL loaded, the
// delay import's own load finds it, and every function it looks up is there.

// `library` loaded, with each of `functions` found in it; none, and the DLL
// let go again, when it cannot be loaded or lacks one of them.
[[nodiscard]] UniqueModule LoadLibraryWithFunctions(const char* library, const char* const* functions, size_t count);

// The sound library with every function that the reader is linked to call in
// it.
[[nodiscard]] UniqueModule LoadSoundLibraryAsLinked();
