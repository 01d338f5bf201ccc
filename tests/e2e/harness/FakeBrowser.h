// The prefix's default web browser, as programs find it through
// HKEY_CLASSES_ROOT\http\shell\open\command, replaced for a test by the fake
// browser (fakebrowser.exe), which only appends the command line it was
// started with to the file named by QUILLORAS_FAKEBROWSER_LOG.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e::browser {

inline const wchar_t kLogVariable[] = L"QUILLORAS_FAKEBROWSER_LOG";

// How long a test waits for a start to be recorded: a process start under
// load can take seconds, and a record that comes sooner ends the wait.
inline constexpr unsigned long kLaunchTimeoutMs = 15000;

std::wstring FakeBrowserPath();
// The registry value in its usual form: "\"<path>\" \"%1\"".
std::wstring FakeBrowserCommand();

// Sets the default value of the http open command (or removes it, for
// nothing) while it lives and puts back what was there before.
class Registration {
public:
    explicit Registration(std::optional<std::wstring> command = FakeBrowserCommand());
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
    bool hadValue_ = false;
    unsigned long previousType_ = 0;
    std::vector<unsigned char> previousData_;
};

// The command lines recorded in `logPath`, one per start, in order.
std::vector<std::wstring> RecordedLaunches(const std::wstring& logPath);

}  // namespace e2e::browser
