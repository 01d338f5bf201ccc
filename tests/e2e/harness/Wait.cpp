/*
 * Polls `done` until it holds or the deadline passes.
 */
#include "Wait.h"

namespace e2e {

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD intervalMs) {
    // GetTickCount64 does not wrap, so the deadline comparison holds across long runs.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(intervalMs);
    }
}

}  // namespace e2e
