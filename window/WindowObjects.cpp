/*
 * Keeps a process-wide flag that the first WindowInitGuard to be constructed sets.
 */
#include "window/WindowObjects.h"

namespace {
// Never cleared, so it stays true once set.
bool windowInitFlag = false;

void SetWindowInitFlag() { windowInitFlag = true; }
}  // namespace

WindowInitGuard::WindowInitGuard() {
    if (!windowInitFlag) SetWindowInitFlag();
}

bool WindowInitGuard::WindowInitialised() { return windowInitFlag; }
