#include "tests/unit/FreedBlock.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<const void*> watched{nullptr};
std::atomic<bool> watchedFreed{false};
}  // namespace

namespace freedblock {
void Watch(const void* block) {
    watchedFreed.store(false);
    watched.store(block);
}

bool Freed() { return watchedFreed.load(); }
}  // namespace freedblock

// Replaces the library's, which frees with free() as well; the sized and
// array forms of the library call this one.
void operator delete(void* block) noexcept {
    if (block && block == watched.load()) watchedFreed.store(true);
    std::free(block);
}
