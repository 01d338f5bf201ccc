// Where the harness sends what went wrong. The harness itself knows nothing of
// the test framework: the test program plugs its failure reporting in here.
#pragma once

#include <functional>
#include <string>

namespace e2e {

using Reporter = std::function<void(const std::string& message)>;

// Replaces the reporter; the default writes to stderr.
void SetReporter(Reporter reporter);

// Reports a failure; always returns false so callers can `return Fail(...)`.
bool Fail(const std::string& message);

// "what failed: <system message for GetLastError()>"
bool FailWithLastError(const std::string& what);

// True for ERROR_SUCCESS; any other status of a registry call is reported as
// "what failed: <system message for the status>" and gives false.
bool CheckStatus(long status, const std::string& what);

std::string Narrow(const std::wstring& text);

}  // namespace e2e
