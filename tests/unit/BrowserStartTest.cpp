// Starting the browser: the command line it gets, and that it gets no handle
// of the reader and leaves none open behind it. This test program stands in
// for the browser: started with the probe switch it reports what it got and
// ends before any test runs.

#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/KernelHandles.h"
#include "tests/unit/ScratchFolder.h"
#include "tests/unit/VariantText.h"
#include "window/BrowserLauncher.h"

namespace {

const wchar_t kProbeSwitch[] = L" --inheritance-probe ";

// In the probe: writes "inherited" or "not inherited" for the handle value
// it was given (a signalled event in the starting process), then its own
// command line, to the file it was given.
struct InheritanceProbe {
    InheritanceProbe() {
        const wchar_t* commandLine = GetCommandLineW();
        const wchar_t* at = wcsstr(commandLine, kProbeSwitch);
        if (!at) return;
        unsigned long long value = 0;
        wchar_t report[MAX_PATH] = {};
        if (swscanf(at + wcslen(kProbeSwitch), L"%llx %259ls", &value, report) != 2) ExitProcess(3);
        HANDLE handle = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value));
        DWORD flags = 0;
        const bool inherited = GetHandleInformation(handle, &flags) && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        // Written aside and renamed when complete: a reader that opened the
        // report while it was still empty would take its byte-order mark
        // for a character of the verdict.
        const std::wstring part = std::wstring(report) + L".part";
        FILE* out = _wfopen(part.c_str(), L"w, ccs=UTF-8");
        if (!out) ExitProcess(4);
        fwprintf(out, L"%ls\n%ls\n", inherited ? L"inherited" : L"not inherited", commandLine);
        if (fclose(out) != 0 || !MoveFileExW(part.c_str(), report, MOVEFILE_REPLACE_EXISTING)) ExitProcess(5);
        ExitProcess(0);
    }
};
const InheritanceProbe probe;


// The two lines that a probe wrote, once it has written them.
bool ReadReport(const std::wstring& file, std::wstring& verdict, std::wstring& commandLine) {
    for (int waited = 0; waited < 10000; waited += 20) {
        FILE* in = _wfopen(file.c_str(), L"r, ccs=UTF-8");
        if (in) {
            wchar_t first[64] = {}, second[2048] = {};
            const bool complete = fgetws(first, 64, in) && fgetws(second, 2048, in);
            fclose(in);
            if (complete) {
                verdict.assign(first, wcscspn(first, L"\n"));
                commandLine.assign(second, wcscspn(second, L"\n"));
                return true;
            }
        }
        Sleep(20);
    }
    return false;
}

// The kernel handles this process holds open. GetProcessHandleCount would
// say, but under Wine it is a stub that reports 0 whatever is open; Wine
// does keep the system's handle list, one entry per handle of every process.
std::optional<unsigned> OpenHandles() {
    using QuerySystem = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QuerySystem>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return std::nullopt;
    const NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status =
            query(SystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kLengthMismatch) {
            // Handles come and go between two calls: room for some more.
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status < 0) return std::nullopt;
        break;
    }
    const auto* list = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
    const DWORD self = GetCurrentProcessId();
    unsigned open = 0;
    for (ULONG i = 0; i < list->Count; ++i)
        if (list->Handle[i].OwnerPid == self) ++open;
    return open;
}

// The count can tell: a handle opened shows in it, and one closed leaves it.
TEST(HandleCount, SeesAHandleComeAndGo) {
    const std::optional<unsigned> before = OpenHandles();
    ASSERT_TRUE(before.has_value()) << "the system's handle list cannot be read";
    ASSERT_GT(*before, 0u) << "the list shows none of this process's handles";
    {
        const UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event);
        EXPECT_EQ(OpenHandles(), std::optional<unsigned>(*before + 1));
    }
    EXPECT_EQ(OpenHandles(), before);
}

class BrowserStart : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Ready());
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        event = CreateEventW(&inheritable, TRUE, TRUE, nullptr);
        ASSERT_NE(event, nullptr);
        wchar_t path[MAX_PATH];
        ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
        self = path;
    }
    void TearDown() override { CloseHandle(event); }

    // The address part of a probe's command line: ` --inheritance-probe <event> <report>`.
    std::wstring ProbeAddress(const std::wstring& report) const {
        wchar_t value[32];
        swprintf(value, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(event)));
        return kProbeSwitch + std::wstring(value) + L" " + report;
    }

    ScratchFolder scratch;
    HANDLE event = nullptr;
    std::wstring self;
};

// The probe can tell: a start with inheritance on does hand the event over.
TEST_F(BrowserStart, ProbeSeesAHandleThatIsInherited) {
    const std::wstring report = scratch.Path() + L"\\inheriting.txt";
    std::wstring commandLine = L"\"" + self + L"\"" + ProbeAddress(report);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    ASSERT_TRUE(StartTryingAgainOnInternalErrors([&] {
        return CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                              &started) != FALSE;
    }));
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    std::wstring verdict, seen;
    ASSERT_TRUE(ReadReport(report, verdict, seen));
    EXPECT_EQ(verdict, L"inherited");
}

TEST_F(BrowserStart, GivesTheQuotedPathAndTheAddressAndNoHandle) {
    const std::wstring report = scratch.Path() + L"\\started.txt";
    const std::wstring address = ProbeAddress(report);
    ASSERT_TRUE(StartBrowser(T(self).c_str(), T(address).c_str()));
    std::wstring verdict, commandLine;
    ASSERT_TRUE(ReadReport(report, verdict, commandLine)) << "the browser did not start";
    EXPECT_EQ(verdict, L"not inherited");
    EXPECT_EQ(commandLine, L"\"" + self + L"\"" + address);
}

// Each start used to leave the process and thread handles open.
TEST_F(BrowserStart, LeavesNoHandleOpen) {
    const std::optional<unsigned> before = OpenHandles();
    ASSERT_TRUE(before.has_value());
    for (int i = 0; i < 3; ++i) {
        const std::wstring report = scratch.Path() + L"\\count" + std::to_wstring(i) + L".txt";
        ASSERT_TRUE(StartBrowser(T(self).c_str(), T(ProbeAddress(report)).c_str()));
        std::wstring verdict, commandLine;
        ASSERT_TRUE(ReadReport(report, verdict, commandLine));
    }
    EXPECT_EQ(OpenHandles(), before);
}

TEST_F(BrowserStart, StartsNothingWithoutAProgram) {
    const TString missing = T(scratch.Path() + L"\\missing.exe");
    EXPECT_FALSE(StartBrowser(nullptr, TEXT(" http://example.invalid/")));
    EXPECT_FALSE(StartBrowser(missing.c_str(), TEXT(" http://example.invalid/")));
}

// A start that Wine failed while setting the process up is tried again, a
// bounded number of times; any other failure is final at once. Each row is
// what the successive starts give (0 for a start that succeeded).
TEST(BrowserStartAttempts, AreRepeatedOnlyAfterAnInternalError) {
    const struct {
        const char* name;
        std::vector<DWORD> results;
        bool started;
        size_t calls;
        DWORD lastError;
    } cases[] = {
        {"at once", {0}, true, 1, 0},
        {"after one internal error", {ERROR_INTERNAL_ERROR, 0}, true, 2, 0},
        {"after two internal errors", {ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, 0}, true, 3, 0},
        {"never: internal errors only",
         {ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, 0},
         false,
         3,
         ERROR_INTERNAL_ERROR},
        {"never: no such program", {ERROR_FILE_NOT_FOUND, 0}, false, 1, ERROR_FILE_NOT_FOUND},
        {"never: refused after an internal error", {ERROR_INTERNAL_ERROR, ERROR_ACCESS_DENIED, 0}, false, 2,
         ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t calls = 0;
        SetLastError(0);
        const bool started = StartTryingAgainOnInternalErrors([&] {
            const DWORD result = c.results.at(calls++);
            SetLastError(result);
            return result == 0;
        });
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(calls, c.calls);
        if (!c.started) {
            EXPECT_EQ(GetLastError(), c.lastError);
        }
    }
}

}  // namespace
