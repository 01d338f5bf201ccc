#pragma once

// BookLoader::ReadUtf16File opens a file twice: once to size the buffer and
// once to fill it. A file that changes in between must still give a defined
// result; this hook, run between the two passes, lets tests change it there.
namespace ReadPassHook {
using Hook = void (*)(void* context);
// A null hook removes it.
void Set(Hook hook, void* context);
void RunBetweenPasses();
}  // namespace ReadPassHook
