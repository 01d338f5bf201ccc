// A process that a test starts and is responsible for ending.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using EnvironmentOverrides = std::vector<std::pair<std::wstring, std::wstring>>;

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // terminates the process if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `exe` (quoted as the first word of the command line, followed by
    // `arguments`) in `folder`, with this process's environment plus `overrides`.
    bool Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder,
               const EnvironmentOverrides& overrides = {});

    bool Started() const { return process_ != nullptr; }
    bool Running() const;
    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }

    // The exit code, or nothing when the process still runs after `timeoutMs`.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs);

    // Ends the process if it runs and waits until it has gone.
    void Terminate();

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

}  // namespace e2e
