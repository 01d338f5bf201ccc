// Wine's load order of one DLL for one program, as the prefix's registry
// gives it (HKEY_CURRENT_USER\Software\Wine\AppDefaults\<program>\DllOverrides),
// for the length of a test. The environment cannot carry it to a program
// that a test starts: Wine keeps WINEDLLOVERRIDES out of the environment that
// one of its processes hands to another. Wine finds a program's own settings
// by its file name alone, so a test gives the program a name of its own.
//
//   e2e::wine::DllOverride noSound(L"QuillorasWithoutWinmm.exe", L"winmm", L"");  // "": disabled
#pragma once

#include <string>

namespace e2e::wine {

class DllOverride {
public:
    // `order` as Wine takes it: "builtin", "native", or "" for not at all.
    DllOverride(const std::wstring& program, const std::wstring& dll, const std::wstring& order);
    ~DllOverride();  // removes the program's settings
    DllOverride(const DllOverride&) = delete;
    DllOverride& operator=(const DllOverride&) = delete;
    bool Ok() const { return ok_; }

private:
    std::wstring programKey_;
    bool ok_ = false;
};

}  // namespace e2e::wine
