// Stand-in for the purchase dialog until its template and procedure arrive:
// a modal box owned by the main window with the dialog's caption, which
// Cancel, Escape, the close box and WM_CLOSE end as the dialog will.
#include "window/ReaderWindow.h"

int ReaderWindow::ShowPurchaseDialog() {
    const int result = MessageBoxW(Hwnd(), L"An appropriate audio file was not found. ", L"The Lantern Quay CD",
                                   MB_OKCANCEL | MB_ICONINFORMATION);
    return result != 0 ? result : static_cast<int>(GetLastError());
}
