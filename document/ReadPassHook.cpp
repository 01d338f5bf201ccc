#include "document/ReadPassHook.h"

// Loading runs once, on the user-interface thread, so the hook needs no lock.
namespace ReadPassHook {
namespace {
Hook installed = nullptr;
void* installedContext = nullptr;
}  // namespace

void Set(Hook hook, void* context) {
    installed = hook;
    installedContext = context;
}

void RunBetweenPasses() {
    if (installed) installed(installedContext);
}
}  // namespace ReadPassHook
