// Polling with short intervals and a deadline, instead of fixed sleeps.
#pragma once

#include <windows.h>

#include <functional>

namespace e2e {

// Checks `done` at once and then every `intervalMs` until it holds or
// `timeoutMs` has passed; returns whether it held.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD intervalMs = 10);

}  // namespace e2e
