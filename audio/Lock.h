#pragma once

#include <windows.h>

// A critical section; the sound player's worker, the wave-output callback
// and the user-interface thread meet under it. The section lives in zeroed
// local memory; when that cannot be had the lock does nothing at all, which
// leaves the threads unserialised but never touches a null section.
class Lock {
public:
    Lock()
        : section(static_cast<CRITICAL_SECTION*>(LocalAlloc(LMEM_ZEROINIT, sizeof(CRITICAL_SECTION)))) {
        if (section) InitializeCriticalSection(section);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    virtual ~Lock() {
        if (!section) return;
        DeleteCriticalSection(section);
        // Only fails for a handle that LocalAlloc did not give out.
        static_cast<void>(LocalFree(section));
    }

    void Enter() {
        if (section) EnterCriticalSection(section);
    }
    void Leave() {
        if (section) LeaveCriticalSection(section);
    }

private:
    CRITICAL_SECTION* section;
};

// Leaves the lock on every path out of a scope.
class ScopedLock {
public:
    explicit ScopedLock(Lock& l) : lock(l) { lock.Enter(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    virtual ~ScopedLock() { lock.Leave(); }

private:
    Lock& lock;
};

Lock& AudioLock();
