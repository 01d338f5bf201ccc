#pragma once

#include <windows.h>

class ReaderWindow;

// Creates the program's one window, the edition's own: none (and false)
// when memory is short.
using ReaderWindowAllocator = bool (*)(ReaderWindow*& window);

// The one application object: its virtual message slots receive every window
// message that the program acts on, and most forward to the reader window.
class Application {
public:
    // With the window that `allocateWindow` makes: the edition's own.
    explicit Application(ReaderWindowAllocator allocateWindow);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the one application at the first call, with the window that
    // `allocateWindow` makes, and gives it from then on; none when memory is
    // short (a later call tries again).
    static Application* Create(ReaderWindowAllocator allocateWindow);
    // The application once Create has made it; none before.
    static Application* Instance();

    // False when the window could not be created: nothing could end the loop.
    [[nodiscard]] bool Start(HINSTANCE instance, int showState);
    ReaderWindow* Window() const { return readerWindow; }

    // Crackers: unpack a message, call one slot, say whether it is handled.
    LRESULT HandleCreate(HWND hwnd, LPARAM lParam, bool& handled);
    LRESULT HandleSize(HWND hwnd, bool& handled);
    LRESULT HandlePaint(HWND hwnd, WPARAM wParam, bool& handled);
    LRESULT HandleMeasureItem(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleKey(HWND hwnd, WPARAM wParam, bool& handled);
    LRESULT HandleCommand(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleTimer(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleVerticalScroll(HWND hwnd, WPARAM wParam, bool& handled);
    LRESULT HandleMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleLeftButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleRightButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleMouseWheel(HWND hwnd, WPARAM wParam, bool& handled);
    // The sound player's posted reports: wParam the segment, lParam the
    // playback; the end of a playback among them.
    LRESULT HandlePlaybackReport(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    // Before the program leaves: the player's worker must not outlive the
    // objects it uses. False when it still runs after `timeoutMs`.
    [[nodiscard]] bool StopPlayback(DWORD timeoutMs);

    virtual ~Application();
    virtual int OnCreate(HWND hwnd, LPARAM creationData);
    virtual int OnPaint(HWND hwnd, HDC dc, const PAINTSTRUCT& paint);
    virtual int OnTimer(HWND hwnd, WPARAM timerId, LPARAM lParam);
    virtual int OnMouseMove(HWND hwnd, WPARAM keyState, LPARAM lParam, int y);
    virtual int OnSize(HWND hwnd);
    virtual int OnLeftButtonDown(HWND hwnd, WPARAM keyState, LPARAM lParam, int y);
    virtual int OnRightButtonDown(HWND hwnd, WPARAM keyState, LPARAM lParam, int y);
    virtual int OnMeasureItem(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual int OnCommand(HWND hwnd, UINT notifyCode, WPARAM wParam, LPARAM lParam);
    virtual int OnMenuCommand(HWND hwnd, WPARAM wParam, LPARAM lParam, int reserved);
    virtual int ReservedHook(HWND hwnd, WPARAM wParam, LPARAM lParam);
    virtual int OnControlNotify(HWND hwnd, UINT notifyCode, WPARAM wParam, HWND control);
    virtual int OnKey(HWND hwnd, WPARAM key);
    virtual int OnVerticalScroll(HWND hwnd, int scrollCode, int thumbPosition);

private:
    int OnComboBoxNotify(HWND hwnd, UINT notifyCode, WPARAM wParam, HWND control);
    void RepostComboSelection(HWND hwnd, WPARAM wParam, HWND control);

    ReaderWindow* readerWindow = nullptr;
};

// The reader window, for dialog links; none until the application exists.
extern ReaderWindow* DialogLinkWindow;
