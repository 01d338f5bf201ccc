#include "base/AllocationFaults.h"

#include <windows.h>

// Resize runs on the sound player's worker too, so the countdown is kept
// under a critical section; it is only ever armed by tests.
namespace AllocationFaults {
namespace {
unsigned pendingSkips = 0;
unsigned pendingFailures = 0;

CRITICAL_SECTION& Guard() {
    static CRITICAL_SECTION section;
    static const bool ready = (InitializeCriticalSection(&section), true);
    static_cast<void>(ready);
    return section;
}
}  // namespace

void FailNext(unsigned count, unsigned skip) {
    EnterCriticalSection(&Guard());
    pendingSkips = count != 0 ? skip : 0;
    pendingFailures = count;
    LeaveCriticalSection(&Guard());
}

bool ConsumeFailure() {
    EnterCriticalSection(&Guard());
    bool fail = false;
    if (pendingFailures != 0) {
        if (pendingSkips != 0) {
            --pendingSkips;
        } else {
            --pendingFailures;
            fail = true;
        }
    }
    LeaveCriticalSection(&Guard());
    return fail;
}
}  // namespace AllocationFaults
