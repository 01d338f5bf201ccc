/*
 * Finds a process's top-level window and reads its geometry. FindProcessWindow enumerates
 * top-level windows through Visit, which filters by owning process, exact class name and
 * visibility, and stops at the first match. WaitForProcessWindow repeats that search until a
 * window appears, the process ends or time runs out.
 */
#include "WindowLocator.h"

#include "Report.h"
#include "Wait.h"

namespace e2e {
namespace {

// Shared between FindProcessWindow and Visit through the LPARAM. `found` stays nullptr until a
// window matches.
struct Search {
    DWORD pid;
    const std::wstring* className;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    if (!GetWindowThreadProcessId(window, &owner)) return TRUE;  // gone meanwhile
    if (search->pid && owner != search->pid) return TRUE;
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    // The whole class name must match: "Quillora" does not match a class "QuilloraX".
    if (length <= 0 || search->className->compare(0, std::wstring::npos, name, length) != 0) return TRUE;
    if (!IsWindowVisible(window)) return TRUE;
    search->found = window;
    // Returning FALSE stops the enumeration at the first match.
    return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD pid, const std::wstring& className) {
    Search search{pid, &className, nullptr};
    // EnumWindows reports failure when the callback stops it: only the result counts.
    (void)EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT WindowRectOnScreen(HWND window) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) FailWithLastError("GetWindowRect");
    return rect;
}

RECT ClientRectOnScreen(HWND window) {
    RECT rect{};
    if (!GetClientRect(window, &rect)) {
        FailWithLastError("GetClientRect");
        return rect;
    }
    // Two points of one rectangle: MapWindowPoints fills both.
    SetLastError(0);
    if (!MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2) && GetLastError())
        FailWithLastError("MapWindowPoints");
    return rect;
}

HWND WaitForProcessWindow(DWORD pid, const std::wstring& className, HANDLE process, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = FindProcessWindow(pid, className);
            // A process that has ended stops the wait early with nullptr. A null `process` waits
            // the full time.
            return found || (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0);
        },
        timeoutMs);
    return found;
}

}  // namespace e2e
