#pragma once

#include <windows.h>

#include "base/UniqueHandle.h"

// Owners of kernel objects, registry keys and loaded DLLs.

struct CloseKernelHandle {
    // Fails only for a handle that is not open; nothing can be done then.
    void operator()(HANDLE handle) const { (void)CloseHandle(handle); }
};
struct CloseRegistryKey {
    void operator()(HKEY key) const { (void)RegCloseKey(key); }
};
struct FreeModule {
    // Fails only for a module that is not loaded; nothing can be done then.
    void operator()(HMODULE module) const { (void)FreeLibrary(module); }
};

using UniqueKernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using UniqueRegistryKey = UniqueHandle<HKEY, CloseRegistryKey>;
// One reference to a loaded DLL.
using UniqueModule = UniqueHandle<HMODULE, FreeModule>;

// The process and thread handles of a started process, owned from the moment
// the start fills them in:
//
//   UniqueProcessInformation started;
//   if (!CreateProcess(..., &startup, started.Put())) return false;
//
// Both are closed when the owner goes; closing them neither waits for the
// process nor ends it.
class UniqueProcessInformation {
public:
    UniqueProcessInformation() = default;
    UniqueProcessInformation(const UniqueProcessInformation&) = delete;
    UniqueProcessInformation& operator=(const UniqueProcessInformation&) = delete;
    ~UniqueProcessInformation() { Close(); }

    // Closes what is held and hands out the owner's own record, empty, for
    // the start to fill in.
    PROCESS_INFORMATION* Put() {
        Close();
        return &information;
    }
    const PROCESS_INFORMATION& Get() const { return information; }

private:
    void Close() {
        if (information.hThread) CloseKernelHandle()(information.hThread);
        if (information.hProcess) CloseKernelHandle()(information.hProcess);
        information = PROCESS_INFORMATION{};
    }

    PROCESS_INFORMATION information = {};
};
