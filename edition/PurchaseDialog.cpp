// The purchase dialog: shown when a track file is missing, it tells how to
// make the track files and opens the store pages of the audio book.
#include "resources/resource.h"
#include "window/BrowserLauncher.h"
#include "window/LinkSettings.h"
#include "window/ReaderWindow.h"

namespace {
// The window whose links the dialog opens comes as the initial value and
// stays with the dialog, so that dialogs on different threads never share it.
INT_PTR CALLBACK PurchaseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        (void)SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return TRUE;  // the focus goes to the first tab stop, "Cancel"
    case WM_COMMAND: {
        auto* window = reinterpret_cast<ReaderWindow*>(GetWindowLongPtr(dialog, DWLP_USER));
        const TCHAR* browser = window ? GetBrowserCommand() : nullptr;
        switch (LOWORD(wParam)) {
        case IDC_PURCHASE_US:
            if (window) window->OpenLink(browser, UsStoreLink);
            break;
        case IDC_PURCHASE_FRANCE:
            if (window) window->OpenLink(browser, FrenchStoreLink);
            break;
        case IDC_PURCHASE_GERMANY:
            break;  // no store link in Germany
        default:
            (void)EndDialog(dialog, IDOK);  // fails only for a dialog that is gone already
            break;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
}  // namespace

int ReaderWindow::ShowPurchaseDialog() { return ShowPurchaseDialogFrom(InstanceHandle()); }

int ReaderWindow::ShowPurchaseDialogFrom(HINSTANCE resources) {
    const INT_PTR result = DialogBoxParam(resources, MAKEINTRESOURCE(IDD_PURCHASE), Hwnd(), PurchaseDialogProc,
                                          reinterpret_cast<LPARAM>(this));
    if (result == -1) return static_cast<int>(GetLastError());
    return static_cast<int>(result);
}
