#pragma once

#include "base/Lock.h"

class ReaderWindowBase;

// Lives on the stack while the window is constructed; marks, once per
// process, that a window has been set up.
class WindowInitGuard {
public:
    WindowInitGuard();
    ~WindowInitGuard() = default;
    static bool WindowInitialised();

private:
    Lock lock;
};

// Holds the window it was made for; kept by the window, used by nothing yet.
class WindowHolder {
public:
    explicit WindowHolder(ReaderWindowBase* ownerWindow) : owner(ownerWindow) {}
    virtual ~WindowHolder() = default;

private:
    ReaderWindowBase* owner;
};
