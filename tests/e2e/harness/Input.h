// Input for a window of another process, posted to its queue as the system
// would queue it, so that the window's own loop (TranslateMessage included)
// handles it. Posting keeps tests independent of focus and of each other.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace e2e {

struct KeyEvent {
    UINT key;  // virtual-key code
    bool down;
};

// The press and release of one key.
std::vector<KeyEvent> KeyPressEvents(UINT virtualKey);
// The key events that type `character` on the current keyboard layout, with
// Shift held around the key when the character needs it ('!' is Shift+1 on a
// US layout); nothing when no key (or only Ctrl/Alt combinations) types it.
std::optional<std::vector<KeyEvent>> TypingEvents(wchar_t character);

// WM_KEYDOWN or WM_KEYUP with repeat count, scan code, extended-key flag and
// transition bits. The window's TranslateMessage adds WM_CHAR for a key down
// that types a character, at the end of the queue: so a real key's release
// must be posted only after its press has been taken off the queue (see
// ReaderSession::SendKeyEvents).
bool PostKeyEvent(HWND window, KeyEvent event);

enum class MouseButton { Left, Right };
// Move, press and release at a point of the client area.
bool PostClick(HWND window, POINT client, MouseButton button);
// One wheel message with `delta` (120 is one notch away from the user).
bool PostWheel(HWND window, POINT client, int delta);
// WM_VSCROLL as the window's own vertical scroll bar sends it.
bool PostVerticalScroll(HWND window, WORD code, WORD thumbPosition);
// WM_COMMAND as a menu item sends it.
bool PostMenuCommand(HWND window, WORD id);
bool PostSystemCommand(HWND window, WPARAM command);

}  // namespace e2e
