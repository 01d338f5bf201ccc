/*
 * AudioLock returns the lock last handed to SetAudioLock, so it must not be called before that.
 */
#include "audio/AudioLock.h"

namespace {
Lock* theLock = nullptr;
}  // namespace

Lock& AudioLock() { return *theLock; }

void SetAudioLock(Lock& lock) { theLock = &lock; }
