/*
 * Turns key, mouse and command requests into posted messages that carry the parameters the system
 * would give them. KeyData builds the key flags, TypingEvents finds the key and Shift state for a
 * character, and every post goes through Post, which reports a failed PostMessageW and returns
 * false so that callers chain steps with &&.
 */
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

// Bits 16 to 23 hold the scan code, bit 24 marks extended keys such as VK_LEFT, and a release sets
// both the previous-state bit 30 and the transition bit 31.
LPARAM KeyData(UINT key, bool release) {
    LPARAM data = 1;  // repeat count
    data |= static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC) & 0xFF) << 16;
    if (IsExtendedKey(key)) data |= LPARAM{1} << 24;
    if (release) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return data;
}

LPARAM ClientPoint(POINT point) {
    // Casting to WORD keeps the low 16 bits, so a negative coordinate survives as two's
    // complement.
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

}  // namespace

std::vector<KeyEvent> KeyPressEvents(UINT key) { return {{key, true}, {key, false}}; }

std::optional<std::vector<KeyEvent>> TypingEvents(wchar_t character) {
    SHORT scan = VkKeyScanW(character);
    if (scan == -1) {
        // Wine's VkKeyScanW misses some characters that a key does type
        // ('(' and ')' on a US layout): ask the layout key by key.
        BYTE state[256] = {};
        // Tries every key first without Shift, then with it; the first key whose ToUnicode output
        // is exactly the character wins, packed as VkKeyScanW packs it, with Shift as 1 in the
        // high byte.
        for (int shift = 0; shift < 2 && scan == -1; ++shift) {
            state[VK_SHIFT] = shift ? 0x80 : 0;
            for (UINT key = 1; key < 0xFF && scan == -1; ++key) {
                wchar_t typed[4];
                if (ToUnicode(key, MapVirtualKeyW(key, MAPVK_VK_TO_VSC), state, typed, 4, 0) == 1 &&
                    typed[0] == character)
                    scan = static_cast<SHORT>(key | (shift << 8));
            }
        }
    }
    if (scan == -1) return std::nullopt;
    const UINT key = LOBYTE(scan);
    const BYTE shifts = HIBYTE(scan);
    // Any high-byte bit besides Shift means Ctrl or Alt is needed, which is refused; '!' on a US
    // layout gives key '1' with Shift, so Shift down, 1 down, 1 up, Shift up.
    if (shifts & ~1u) return std::nullopt;
    if (!(shifts & 1)) return KeyPressEvents(key);
    return std::vector<KeyEvent>{{VK_SHIFT, true}, {key, true}, {key, false}, {VK_SHIFT, false}};
}

bool PostKeyEvent(HWND window, KeyEvent event) {
    return Post(window, event.down ? WM_KEYDOWN : WM_KEYUP, event.key, KeyData(event.key, !event.down));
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
    // WM_MOUSEWHEEL carries screen coordinates, unlike the click messages.
    if (!ClientToScreen(window, &screen)) return FailWithLastError("ClientToScreen");
    // The delta goes in the high word of wParam as a signed 16-bit value: -120 becomes 0xFF88.
    return Post(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

bool PostVerticalScroll(HWND window, WORD code, WORD thumbPosition) {
    return Post(window, WM_VSCROLL, MAKEWPARAM(code, thumbPosition), 0);
}

bool PostMenuCommand(HWND window, WORD id) { return Post(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool PostSystemCommand(HWND window, WPARAM command) { return Post(window, WM_SYSCOMMAND, command, 0); }

}  // namespace e2e
