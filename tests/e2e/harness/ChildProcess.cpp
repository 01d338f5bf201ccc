#include "ChildProcess.h"

#include "Report.h"

#include <cstdio>
#include <cwctype>

namespace e2e {
namespace {

bool SameName(const std::wstring& entry, const std::wstring& name) {
    if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::towupper(entry[i]) != std::towupper(name[i])) return false;
    return true;
}

// This process's environment with `overrides` replacing or adding entries.
std::wstring EnvironmentBlock(const EnvironmentOverrides& overrides) {
    std::vector<std::wstring> entries;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) entries.emplace_back(entry);
        (void)FreeEnvironmentStringsW(strings);  // failure leaks the copy, nothing more
    }
    for (const auto& [name, value] : overrides) {
        for (auto it = entries.begin(); it != entries.end();)
            it = SameName(*it, name) ? entries.erase(it) : it + 1;
        entries.push_back(name + L'=' + value);
    }
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block += entry;
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// Every process that a test starts, and every process that those start,
// belongs to this job: when the test program ends in any way, even killed by
// ctest's timeout, the system ends them too.
HANDLE KillOnCloseJob() {
    static const HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (!created) {
            FailWithLastError("CreateJobObjectW");
            return created;
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits))
            FailWithLastError("SetInformationJobObject");
        return created;
    }();
    return job;
}

// Under load Wine's CreateProcessW now and then fails with ERROR_INTERNAL_ERROR
// (1359) for a start that succeeds when tried again at once. Other failures
// are real and reported at the first try.
constexpr int kStartAttempts = 5;

bool CreateSuspended(const std::wstring& exe, const std::wstring& commandLine, std::wstring environment,
                     const std::wstring& folder, PROCESS_INFORMATION& info) {
    for (int attempt = 1;; ++attempt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line = commandLine;  // the call may write into its command line
        if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE,
                           CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(),
                           folder.empty() ? nullptr : folder.c_str(), &startup, &info))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) {
            SetLastError(error);
            return false;
        }
        std::fprintf(stderr, "note: CreateProcessW of %s failed with error %lu (internal error), try %d of %d; trying again\n",
                     Narrow(exe).c_str(), static_cast<unsigned long>(error), attempt, kStartAttempts);
        Sleep(50 * attempt);
    }
}

}  // namespace

ChildProcess::~ChildProcess() {
    Terminate();
    if (process_) (void)CloseHandle(process_);
}

bool ChildProcess::Start(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder,
                         const EnvironmentOverrides& overrides) {
    if (process_) return Fail("ChildProcess::Start called twice");
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    PROCESS_INFORMATION info{};
    if (!CreateSuspended(exe, commandLine, EnvironmentBlock(overrides), folder, info))
        return FailWithLastError("CreateProcessW " + Narrow(commandLine) + " in " + Narrow(folder));
    // Wine starts a Linux program without a Windows process: no process
    // handle, and what it leaves in the rest of the record is no handle.
    if (!info.hProcess) info = PROCESS_INFORMATION{};
    process_ = info.hProcess;
    id_ = info.dwProcessId;
    // A Linux program that Wine starts has no Windows process to place.
    const bool placed = !process_ || AssignProcessToJobObject(KillOnCloseJob(), process_);
    if (!placed) FailWithLastError("AssignProcessToJobObject");
    const bool resumed = !info.hThread || ResumeThread(info.hThread) != static_cast<DWORD>(-1);
    if (!resumed) {
        FailWithLastError("ResumeThread");
        Terminate();
    }
    if (info.hThread) (void)CloseHandle(info.hThread);  // only the process handle is needed
    return placed && resumed;
}

bool ChildProcess::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) {
    if (!process_) return std::nullopt;
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) {
        FailWithLastError("GetExitCodeProcess");
        return std::nullopt;
    }
    return code;
}

void ChildProcess::Terminate() {
    if (!Running()) return;
    if (!TerminateProcess(process_, 0xDEAD)) {
        FailWithLastError("TerminateProcess");
        return;
    }
    if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) Fail("a terminated process did not end");
}

}  // namespace e2e
