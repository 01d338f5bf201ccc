// Text in the build's own character type, for comparing with what the
// program holds or handing to it. Each unit is taken as it stands: the text
// must be ASCII (as the expected addresses and the test folders' paths are),
// which reads the same in either variant.
#pragma once

#include <windows.h>

#include <string>

using TString = std::basic_string<TCHAR>;

inline TString T(const std::wstring& text) {
    TString out;
    for (wchar_t c : text) out.push_back(static_cast<TCHAR>(c));
    return out;
}

inline TString T(const char* text) {
    TString out;
    for (const char* p = text; *p; ++p) out.push_back(static_cast<TCHAR>(*p));
    return out;
}
