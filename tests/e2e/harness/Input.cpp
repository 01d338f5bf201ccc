#include "Input.h"

#include "Report.h"

#include <string>

namespace e2e {
namespace {

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!PostMessageW(window, message, wParam, lParam))
        return FailWithLastError("PostMessageW message " + std::to_string(message));
    return true;
}

bool IsExtendedKey(UINT key) {
    switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_NUMLOCK: case VK_RCONTROL:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

LPARAM KeyData(UINT key, bool release) {
    LPARAM data = 1;  // repeat count
    data |= static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC) & 0xFF) << 16;
    if (IsExtendedKey(key)) data |= LPARAM{1} << 24;
    if (release) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return data;
}

LPARAM ClientPoint(POINT point) {
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

}  // namespace

bool PostKeyDown(HWND window, UINT key) { return Post(window, WM_KEYDOWN, key, KeyData(key, false)); }
bool PostKeyUp(HWND window, UINT key) { return Post(window, WM_KEYUP, key, KeyData(key, true)); }
bool PostKeyPress(HWND window, UINT key) { return PostKeyDown(window, key) && PostKeyUp(window, key); }

bool PostTypedCharacter(HWND window, wchar_t character) {
    const SHORT scan = VkKeyScanW(character);
    if (scan == -1) return Fail("no key types the character " + std::to_string(character));
    const UINT key = LOBYTE(scan);
    const BYTE shifts = HIBYTE(scan);
    if (shifts & ~1u) return Fail("the character " + std::to_string(character) + " needs Ctrl or Alt");
    const bool shift = shifts & 1;
    if (shift && !PostKeyDown(window, VK_SHIFT)) return false;
    if (!PostKeyPress(window, key)) return false;
    return !shift || PostKeyUp(window, VK_SHIFT);
}

bool PostClick(HWND window, POINT client, MouseButton button) {
    const LPARAM at = ClientPoint(client);
    const bool left = button == MouseButton::Left;
    return Post(window, WM_MOUSEMOVE, 0, at) &&
           Post(window, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON, at) &&
           Post(window, left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, at);
}

bool PostWheel(HWND window, POINT client, int delta) {
    POINT screen = client;
    if (!ClientToScreen(window, &screen)) return FailWithLastError("ClientToScreen");
    return Post(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

bool PostVerticalScroll(HWND window, WORD code, WORD thumbPosition) {
    return Post(window, WM_VSCROLL, MAKEWPARAM(code, thumbPosition), 0);
}

bool PostMenuCommand(HWND window, WORD id) { return Post(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool PostSystemCommand(HWND window, WPARAM command) { return Post(window, WM_SYSCOMMAND, command, 0); }

}  // namespace e2e
