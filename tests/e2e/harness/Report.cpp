/*
 * Failure reporting for the harness: every failure goes through one replaceable reporter, which
 * lives in a function-local static and is created on first use. FailWithLastError and CheckStatus
 * turn a system error code into text and pass it to Fail. Fail always returns false, so a caller
 * can `return Fail(...)` directly.
 */
#include "Report.h"

#include <windows.h>

#include <cstdio>
#include <utility>

namespace e2e {
namespace {

// Built on the first call. The default writes each message to stderr after an "e2e: " prefix.
// SetReporter assigns into this same object, so every later failure goes to the new reporter.
Reporter& CurrentReporter() {
    static Reporter reporter = [](const std::string& message) {
        std::fprintf(stderr, "e2e: %s\n", message.c_str());
    };
    return reporter;
}

}  // namespace

void SetReporter(Reporter reporter) { CurrentReporter() = std::move(reporter); }

bool Fail(const std::string& message) {
    CurrentReporter()(message);
    return false;
}

bool CheckStatus(long status, const std::string& what) {
    if (status == ERROR_SUCCESS) return true;
    // Registry calls return their status instead of setting the last error. Storing the status as
    // the last error lets both kinds of failure share one formatting path.
    SetLastError(static_cast<DWORD>(status));
    return FailWithLastError(what);
}

bool FailWithLastError(const std::string& what) {
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    // The system allocates the text, and LocalFree releases it. Language 0 lets the system choose.
    // A code with no known text gives length 0, and the message then keeps only the number.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = what + ": error " + std::to_string(error);
    if (length && text) message += " (" + Narrow(std::wstring(text, length)) + ")";
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return Fail(message);
}

std::string Narrow(const std::wstring& text) {
    // Returning early keeps an empty input away from the converter, whose zero-length call would
    // fail.
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    // A failed conversion still gives the report some text to show.
    if (size <= 0) return "<unconvertible text>";
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

}  // namespace e2e
