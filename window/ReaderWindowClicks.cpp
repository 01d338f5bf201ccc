// The clicks on the page. A button press comes to the window procedure
// (MainWindowProc) as WM_LBUTTONDOWN or WM_RBUTTONDOWN; the application's
// cracker (Application::HandleLeftButtonDown, HandleRightButtonDown) stores
// the mouse point, in document coordinates, with SetMousePoint and calls its
// slot (Application::OnLeftButtonDown, OnRightButtonDown), which calls one
// of the two below. Every click stops the page following the voice; a left
// click goes on to the translation balloons (LeftClickCycle), a right click
// to reading aloud (ReadingAloud).
#include "window/ReaderWindow.h"

void ReaderWindow::OnLeftClick() {
    readingAloud.StopFollowing();
    Point mouse;
    leftClicks.Click(MousePoint(mouse));
}

void ReaderWindow::OnRightClick() {
    readingAloud.StopFollowing();
    Point mouse;
    readingAloud.PlayOrStop(MousePoint(mouse));
}
