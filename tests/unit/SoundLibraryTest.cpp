// The sound library as the player loads it before its first call into it:
// the DLL with every function that the reader is linked to call in it, or
// nothing at all.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "WinmmDelayImports.h"
#include "audio/SoundLibrary.h"

namespace {

// For as long as it lives, this program's calls of `function` of `dll` go to
// `replacement`: its slot in the program's import table is rewritten. The
// whole program is one module, so the product's calls go through that slot
// too.
class ReplacedImport {
public:
    ReplacedImport(const char* dll, const char* function, void* replacement) {
        auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (imports.VirtualAddress == 0) return;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
            if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0 || !d->OriginalFirstThunk) continue;
            const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++addresses) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
                slot = &addresses->u1.Function;
                original = Swap(reinterpret_cast<ULONG_PTR>(replacement));
                return;
            }
        }
    }
    ~ReplacedImport() {
        if (slot) (void)Swap(original);
    }
    ReplacedImport(const ReplacedImport&) = delete;
    ReplacedImport& operator=(const ReplacedImport&) = delete;

    bool Replaced() const { return slot != nullptr; }
    ULONG_PTR Original() const { return original; }

private:
    ULONG_PTR Swap(ULONG_PTR value) {
        DWORD protection = 0;
        if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return *slot;
        const ULONG_PTR previous = *slot;
        *slot = value;
        (void)VirtualProtect(slot, sizeof *slot, protection, &protection);  // stays writable at worst
        return previous;
    }

    ULONG_PTR* slot = nullptr;
    ULONG_PTR original = 0;
};

// Every function that the loader found, in the module it found it in.
struct FoundFunction {
    HMODULE module;
    std::string name;
};
std::vector<FoundFunction> found;
FARPROC(WINAPI* realGetProcAddress)(HMODULE, LPCSTR) = nullptr;

FARPROC WINAPI RecordingGetProcAddress(HMODULE module, LPCSTR name) {
    const FARPROC address = realGetProcAddress(module, name);
    if (address && !IS_INTRESOURCE(name)) found.push_back({module, name});
    return address;
}

// The loader looks up the whole generated list in the library it hands out:
// a function it skips would end the program at its first call through the
// delay import instead of leaving the reader without sound.
TEST(SoundLibrary, LoadsWithEveryFunctionTheReaderIsLinkedToCall) {
    found.clear();
    UniqueModule library;
    {
        ReplacedImport watch("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(RecordingGetProcAddress));
        ASSERT_TRUE(watch.Replaced()) << "this program does not import GetProcAddress";
        realGetProcAddress = reinterpret_cast<decltype(realGetProcAddress)>(watch.Original());
        library = LoadSoundLibraryAsLinked();
    }
    ASSERT_TRUE(library);
    EXPECT_EQ(library.Get(), GetModuleHandleA(kDelayImportedLibrary));
    for (const char* function : kDelayImportedFunctions) {
        bool seen = false;
        for (const FoundFunction& f : found) seen = seen || (f.module == library.Get() && f.name == function);
        EXPECT_TRUE(seen) << function << " was not found in " << kDelayImportedLibrary << " before it was handed out";
    }
}

struct LoadCase {
    const char* what;
    const char* library;
    std::vector<const char*> functions;
    bool loads;
};

// A DLL that nothing else here loads, so that a reference left behind shows.
const char kUnusedDll[] = "cabinet.dll";

TEST(SoundLibrary, ADllOrAFunctionThatCannotBeLoadedGivesNoneAndKeepsNothingLoaded) {
    ASSERT_EQ(GetModuleHandleA(kUnusedDll), nullptr) << "the test's own DLL is loaded already";
    const std::vector<LoadCase> cases = {
        {"no such DLL", "quilloras-no-such-library.dll", {"waveOutOpen"}, false},
        {"a function that the DLL lacks", kUnusedDll, {"FCICreate", "quillorasNoSuchFunction"}, false},
        {"every function there", kUnusedDll, {"FCICreate", "FDICreate"}, true},
    };
    for (const LoadCase& c : cases) {
        {
            const UniqueModule library = LoadLibraryWithFunctions(c.library, c.functions.data(), c.functions.size());
            EXPECT_EQ(static_cast<bool>(library), c.loads) << c.what;
        }
        EXPECT_EQ(GetModuleHandleA(kUnusedDll), nullptr) << c.what << ": a reference to the DLL was kept";
    }
}

}  // namespace
