/*
 * Counts down armed allocation failures atomically, each ConsumeFailure taking at most one.
 */
#include "document/BoundedArray.h"

#include <atomic>

namespace AllocationFaults {
namespace {
std::atomic<unsigned> pendingFailures{0};
}

void FailNext(unsigned count) { pendingFailures.store(count); }

bool ConsumeFailure() {
    unsigned pending = pendingFailures.load(std::memory_order_relaxed);
    while (pending != 0) {
        // A lost race reloads pending and retries, so concurrent callers never take the same
        // failure twice.
        if (pendingFailures.compare_exchange_weak(pending, pending - 1)) return true;
    }
    return false;
}
}  // namespace AllocationFaults
