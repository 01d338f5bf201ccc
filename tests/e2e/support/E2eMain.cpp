// Entry of every end-to-end test program: harness failures become test
// failures, and a desktop of the wrong size stops the run before any test
// draws wrong conclusions from it.
#include "../harness/Report.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::SetReporter([](const std::string& message) { ADD_FAILURE() << message; });
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (width != 1280 || height != 1024) {
        std::fprintf(stderr,
                     "The Wine desktop is %dx%d, not the 1280x1024 virtual desktop that tools/test sets up "
                     "in the project's prefix; run the tests through tools/test.\n",
                     width, height);
        return 1;
    }
    return RUN_ALL_TESTS();
}
