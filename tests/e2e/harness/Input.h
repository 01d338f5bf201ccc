// Input for a window of another process, posted to its queue as the system
// would queue it, so that the window's own loop (TranslateMessage included)
// handles it. Posting keeps tests independent of focus and of each other.
#pragma once

#include <windows.h>

namespace e2e {

// A press and release of a key: WM_KEYDOWN, WM_KEYUP with scan code and
// extended-key flag. The window's TranslateMessage adds WM_CHAR for keys
// that type a character.
bool PostKeyPress(HWND window, UINT virtualKey);
bool PostKeyDown(HWND window, UINT virtualKey);
bool PostKeyUp(HWND window, UINT virtualKey);

// The key presses that type `character` on the keyboard layout (with Shift
// held when the character needs it), e.g. '!' as Shift+1.
bool PostTypedCharacter(HWND window, wchar_t character);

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
