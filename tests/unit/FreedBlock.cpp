#include "tests/unit/FreedBlock.h"

#include <atomic>
#include <cstddef>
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

// Replace the library's, which free with free() as well; its array forms
// call these.
void operator delete(void* block) noexcept {
    if (block && block == watched.load()) watchedFreed.store(true);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
