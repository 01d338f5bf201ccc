#pragma once

#include "base/Lock.h"

// The sound player's one lock: the worker, the wave-output callback and the
// user-interface thread meet under it. The program builds it before anything
// runs and hands it over with SetAudioLock.
Lock& AudioLock();
void SetAudioLock(Lock& lock);
