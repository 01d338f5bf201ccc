#include "base/AllocationFaults.h"

#include "base/Lock.h"

// Resize runs on the sound player's worker too, so the countdown is kept
// under a lock; it is only ever armed by tests.
namespace AllocationFaults {
namespace {
unsigned pendingSkips = 0;
unsigned pendingFailures = 0;

// Made on first use: allocations run during static construction too.
Lock& Guard() {
    static Lock lock;
    return lock;
}
}  // namespace

void FailNext(unsigned count, unsigned skip) {
    ScopedLock guard(Guard());
    pendingSkips = count != 0 ? skip : 0;
    pendingFailures = count;
}

bool ConsumeFailure() {
    ScopedLock guard(Guard());
    if (pendingFailures == 0) return false;
    if (pendingSkips != 0) {
        --pendingSkips;
        return false;
    }
    --pendingFailures;
    return true;
}
}  // namespace AllocationFaults
