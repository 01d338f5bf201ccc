#pragma once

#include <windows.h>

// A critical section that the threads of the program meet under. It is held
// inside the lock itself: there is no allocation that could fail and leave a
// lock that silently does nothing.
class Lock {
public:
    Lock() { InitializeCriticalSection(&section); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    virtual ~Lock() { DeleteCriticalSection(&section); }

    void Enter() { EnterCriticalSection(&section); }
    void Leave() { LeaveCriticalSection(&section); }

private:
    CRITICAL_SECTION section;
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
