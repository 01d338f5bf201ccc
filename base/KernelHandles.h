#pragma once

#include <windows.h>

#include "base/UniqueHandle.h"

// Owners of kernel objects and registry keys.

struct CloseKernelHandle {
    // Fails only for a handle that is not open; nothing can be done then.
    void operator()(HANDLE handle) const { (void)CloseHandle(handle); }
};
struct CloseRegistryKey {
    void operator()(HKEY key) const { (void)RegCloseKey(key); }
};

using UniqueKernelHandle = UniqueHandle<HANDLE, CloseKernelHandle>;
using UniqueRegistryKey = UniqueHandle<HKEY, CloseRegistryKey>;
