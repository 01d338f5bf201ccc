#include "window/RunReader.h"

namespace {
// Long enough for the worker to see the stop and the device to give back its
// chunks; short enough that leaving never feels stuck.
const DWORD kPlaybackStopMs = 1500;

// The player's worker reads the document and takes the audio lock, both of
// which static destruction removes once WinMain returns.
int Leave(Application* application, int code) {
    if (!application->StopPlayback(kPlaybackStopMs)) {
        // Still running (the purchase dialog is up, a device that was told
        // to drop its chunks has not yet given them back, or a driver has
        // not yet come back from a call such as the reset): end the process
        // here, before anything is destroyed under the worker.
        // Nothing is lost, as every scroll step is already in the settings
        // file.
        ExitProcess(static_cast<UINT>(code));
    }
    return code;
}
}  // namespace

int RunReader(ReaderWindowAllocator allocateWindow, HINSTANCE instance, int showState) {
    Application* application = Application::Create(allocateWindow);
    // Without the application or its window there is nothing to show.
    if (!application || !application->Window()) return 1;
    if (!application->Start(instance, showState)) return 1;  // no frame window: nothing could ever end the loop

    MSG message;
    for (;;) {
        const BOOL got = GetMessage(&message, nullptr, 0, 0);
        if (got == 0) break;
        if (got == -1) return Leave(application, 2);  // the queue is gone; retrying would spin
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return Leave(application, 0);
}
