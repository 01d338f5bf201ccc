#include "WineDllOverride.h"

#include "Report.h"

#include <windows.h>

namespace e2e::wine {
namespace {

bool Check(LSTATUS status, const std::string& what) {
    if (status == ERROR_SUCCESS) return true;
    SetLastError(static_cast<DWORD>(status));
    return FailWithLastError(what);
}

// The program's settings with all below them; none there counts as removed.
bool RemoveProgramKey(const std::wstring& key) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    return status == ERROR_FILE_NOT_FOUND || Check(status, "RegDeleteTreeW HKCU\\" + Narrow(key));
}

}  // namespace

DllOverride::DllOverride(const std::wstring& program, const std::wstring& dll, const std::wstring& order)
    : programKey_(L"Software\\Wine\\AppDefaults\\" + program) {
    // What a test that was killed may have left behind goes first.
    if (!RemoveProgramKey(programKey_)) return;
    const std::wstring overrides = programKey_ + L"\\DllOverrides";
    HKEY key = nullptr;
    if (!Check(RegCreateKeyExW(HKEY_CURRENT_USER, overrides.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                               nullptr),
               "RegCreateKeyExW HKCU\\" + Narrow(overrides)))
        return;
    ok_ = Check(RegSetValueExW(key, dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                               static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t))),
                "RegSetValueExW " + Narrow(dll) + " in HKCU\\" + Narrow(overrides));
    (void)RegCloseKey(key);  // nothing is pending on a closed key
}

DllOverride::~DllOverride() { (void)RemoveProgramKey(programKey_); }

}  // namespace e2e::wine
