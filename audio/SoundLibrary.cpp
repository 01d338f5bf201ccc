/*
 * Loads a library and checks that each named function resolves. On any failure it returns an empty
 * module, so the loaded one is let go. The sound library's list comes from the delay-import table.
 */
#include "audio/SoundLibrary.h"

#include "WinmmDelayImports.h"

UniqueModule LoadLibraryWithFunctions(const char* library, const char* const* functions, size_t count) {
    UniqueModule module(LoadLibraryA(library));
    if (!module) return module;
    for (size_t i = 0; i < count; ++i) {
        if (!GetProcAddress(module.Get(), functions[i])) return UniqueModule();
    }
    return module;
}

UniqueModule LoadSoundLibraryAsLinked() {
    return LoadLibraryWithFunctions(kDelayImportedLibrary, kDelayImportedFunctions,
                                    sizeof(kDelayImportedFunctions) / sizeof(kDelayImportedFunctions[0]));
}
