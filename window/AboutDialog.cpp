// The About and Help dialogs, both served by AboutDialogProc.
#include "resources/resource.h"
#include "window/Application.h"
#include "window/BrowserLauncher.h"
#include "window/ReaderWindow.h"

// "More..." opens the maker's web site and leaves the dialog open; every
// other command ("OK" of either dialog, Escape, the close box) ends it.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ABOUT_MORE) {
            if (DialogLinkWindow) {
                DialogLinkWindow->OpenLink(GetBrowserCommand(), DialogLinkWindow->Edition().webSiteLink);
            }
        } else {
            (void)EndDialog(dialog, 1);  // fails only for a dialog that is gone already
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ReaderWindowBase::ShowModalDialog(WORD templateId, DLGPROC procedure, LPARAM initialValue) {
    return DialogBoxParam(instance, MAKEINTRESOURCE(templateId), hwnd, procedure, initialValue);
}

void ReaderWindowBase::ShowAboutDialog(int) { (void)ShowModalDialog(IDD_ABOUT, AboutDialogProc, 0); }

void ReaderWindowBase::ShowHelpDialog(int, WPARAM command) {
    (void)ShowModalDialog(IDD_HELP, AboutDialogProc, LOWORD(command));
}
