// The clicks on the page. A button press comes to the window procedure
// (MainWindowProc) as WM_RBUTTONDOWN; the application's cracker
// (Application::HandleRightButtonDown) stores the mouse point, in document
// coordinates, with SetMousePoint and calls its slot
// (Application::OnRightButtonDown), which calls the one below. Every click
// stops the page following the voice; a right click goes on to reading
// aloud (ReadingAloud).
#include "window/ReaderWindow.h"

void ReaderWindow::OnRightClick() {
    readingAloud.StopFollowing();
    Point mouse;
    readingAloud.PlayOrStop(MousePoint(mouse));
}
