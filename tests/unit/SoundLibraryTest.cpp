// The sound library as the player loads it before its first call into it:
// the DLL with every function that the reader is linked to call in it, or
// nothing at all.
#include <gtest/gtest.h>

#include <vector>

#include "audio/SoundLibrary.h"

namespace {

TEST(SoundLibrary, LoadsWithEveryFunctionTheReaderIsLinkedToCall) {
    const UniqueModule library = LoadSoundLibraryAsLinked();
    EXPECT_TRUE(library);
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
