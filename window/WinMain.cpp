#include <windows.h>

#include "window/Application.h"
#include "window/ReaderWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState) {
    Application* application = Application::Instance();
    // Without the application or its window there is nothing to show.
    if (!application || !application->Window()) return 1;
    if (!application->Start(instance, showState)) return 1;  // no frame window: nothing could ever end the loop

    MSG message;
    for (;;) {
        const BOOL got = GetMessage(&message, nullptr, 0, 0);
        if (got == 0) break;
        if (got == -1) return 2;  // the queue is gone; retrying would spin
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 0;
}
