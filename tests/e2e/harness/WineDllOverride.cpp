#include "WineDllOverride.h"

#include "Report.h"
#include "base/KernelHandles.h"

#include <windows.h>

namespace e2e::wine {
namespace {

// The program's settings with all below them; none there counts as removed.
bool RemoveProgramKey(const std::wstring& key) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    return status == ERROR_FILE_NOT_FOUND || CheckStatus(status, "RegDeleteTreeW HKCU\\" + Narrow(key));
}

}  // namespace

DllOverride::DllOverride(const std::wstring& program, const std::wstring& dll, const std::wstring& order)
    : programKey_(L"Software\\Wine\\AppDefaults\\" + program) {
    // What a test that was killed may have left behind goes first.
    if (!RemoveProgramKey(programKey_)) return;
    const std::wstring overrides = programKey_ + L"\\DllOverrides";
    UniqueRegistryKey key;
    if (!CheckStatus(RegCreateKeyExW(HKEY_CURRENT_USER, overrides.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                     key.Put(), nullptr),
                     "RegCreateKeyExW HKCU\\" + Narrow(overrides)))
        return;
    ok_ = CheckStatus(RegSetValueExW(key.Get(), dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                                     static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t))),
                      "RegSetValueExW " + Narrow(dll) + " in HKCU\\" + Narrow(overrides));
}

DllOverride::~DllOverride() { (void)RemoveProgramKey(programKey_); }

}  // namespace e2e::wine
