#pragma once

#include "base/Lock.h"

// The sound player's one lock: the worker, the wave-output callback and the
// user-interface thread meet under it.
Lock& AudioLock();
