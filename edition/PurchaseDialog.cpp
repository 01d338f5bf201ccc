#include "edition/PurchaseDialog.h"

#include "edition/EditionLinks.h"
#include "resources/resource.h"
#include "window/BrowserLauncher.h"
#include "window/ReaderWindow.h"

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
