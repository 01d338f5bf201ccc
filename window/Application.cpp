#include "window/Application.h"

#include <new>

#include "base/GdiGuards.h"
#include "base/UniqueArray.h"
#include "resources/resource.h"
#include "window/BookPreload.h"
#include "window/BrowserLauncher.h"
#include "window/ReaderWindow.h"

ReaderWindow* DialogLinkWindow = nullptr;

namespace {
Application* theApplication = nullptr;

// The notification code with which a combo box's confirmed selection is
// posted back to the window: one that no combo box sends, so the message
// comes back without effect.
const WORD kRepostedSelection = 6;
// Room for a control's class name, terminator included.
const int kClassNameCapacity = 200;
}  // namespace

Application* Application::Create(ReaderWindowAllocator allocateWindow) {
    if (!theApplication) theApplication = new (std::nothrow) Application(allocateWindow);
    return theApplication;
}

Application* Application::Instance() { return theApplication; }

// Without its window the application has nothing to show; the program ends.
Application::Application(ReaderWindowAllocator allocateWindow) {
    if (allocateWindow(readerWindow)) DialogLinkWindow = readerWindow;
}

// The window lives until the process ends.
Application::~Application() = default;

// The book loads on a worker while the frame is created and shown; the
// frame is shown empty and holds its redraws, so the title, scroll range and
// position that start-up sets, and the laid-out page, are drawn once, together.
bool Application::Start(HINSTANCE instance, int) {
    BookPreload preload(instance, *readerWindow);
    if (!readerWindow->CreateFrame(instance)) return false;
    readerWindow->ShowFrameHoldingRedraws();
    CharCellArray cells;
    const bool loaded = preload.Finish(cells, readerWindow->GetPictureLayer());
    readerWindow->StartLoaded(loaded, &cells);
    readerWindow->Invalidate();
    readerWindow->DrawWholeFrame();
    // The sound library and its drivers load once the page is drawn: off the
    // way to it, and ready before the first right click.
    if (SegmentAudioPlayer* player = readerWindow->Player()) player->PrepareDevices();
    return true;
}

// ---------------------------------------------------------------------------
// Crackers.

LRESULT Application::HandleCreate(HWND hwnd, LPARAM lParam, bool&) {
    OnCreate(hwnd, lParam);
    return 0;
}

LRESULT Application::HandleSize(HWND hwnd, bool&) {
    OnSize(hwnd);
    return 0;
}

// A paint message that brings its own context is not a paint of the window's
// update region: it has nothing to begin or end.
LRESULT Application::HandlePaint(HWND hwnd, WPARAM wParam, bool& handled) {
    if (HDC given = reinterpret_cast<HDC>(wParam)) {
        const PAINTSTRUCT none = {};
        OnPaint(hwnd, given, none);
    } else {
        const PaintScope paint(hwnd);
        OnPaint(hwnd, paint.Get(), paint.Info());
    }
    handled = true;
    return 0;
}

LRESULT Application::HandleMeasureItem(HWND hwnd, WPARAM wParam, LPARAM lParam, bool&) {
    OnMeasureItem(hwnd, wParam, lParam);
    return 0;
}

LRESULT Application::HandleKey(HWND hwnd, WPARAM wParam, bool& handled) {
    OnKey(hwnd, wParam);
    handled = true;
    return 1;
}

LRESULT Application::HandleCommand(HWND hwnd, WPARAM wParam, LPARAM lParam, bool&) {
    OnCommand(hwnd, HIWORD(wParam), wParam, lParam);
    return 0;
}

LRESULT Application::HandleTimer(HWND hwnd, WPARAM wParam, LPARAM lParam, bool&) {
    OnTimer(hwnd, wParam, lParam);
    return 0;
}

LRESULT Application::HandleVerticalScroll(HWND hwnd, WPARAM wParam, bool&) {
    OnVerticalScroll(hwnd, LOWORD(wParam), HIWORD(wParam));
    return 0;
}

// The mouse: each message first gives the window its point, in document
// coordinates; a button press then reaches the window's click slots through
// OnLeftButtonDown and OnRightButtonDown (the clicks: ReaderWindowClicks.cpp).
LRESULT Application::HandleMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam, bool&) {
    readerWindow->SetMousePoint(static_cast<int>(lParam), HIWORD(lParam));
    OnMouseMove(hwnd, wParam, lParam, HIWORD(lParam));
    return 0;
}

LRESULT Application::HandleLeftButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled) {
    readerWindow->SetMousePoint(static_cast<int>(lParam), HIWORD(lParam));
    OnLeftButtonDown(hwnd, wParam, lParam, HIWORD(lParam));
    handled = true;
    return 0;
}

LRESULT Application::HandleRightButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam, bool& handled) {
    readerWindow->SetMousePoint(static_cast<int>(lParam), HIWORD(lParam));
    OnRightButtonDown(hwnd, wParam, lParam, HIWORD(lParam));
    handled = true;
    return 0;
}

// One line per message whatever the size of the delta.
LRESULT Application::HandleMouseWheel(HWND, WPARAM wParam, bool& handled) {
    const short delta = static_cast<short>(HIWORD(wParam));
    if (delta > 0) {
        readerWindow->LineUp();
    } else {
        readerWindow->LineDown();
    }
    handled = true;
    return 0;
}

LRESULT Application::HandlePlaybackReport(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    const unsigned playback = static_cast<unsigned>(lParam);
    if (message == WM_PLAYBACK_ENDED) {
        readerWindow->OnPlaybackEnded(playback);
    } else {
        readerWindow->OnPlaybackReport(message == WM_SEGMENT_STARTED, static_cast<int>(wParam), playback);
    }
    handled = true;
    return 0;
}

bool Application::StopPlayback(DWORD timeoutMs) {
    return readerWindow ? readerWindow->StopPlaybackForExit(timeoutMs) : true;
}

// ---------------------------------------------------------------------------
// Message slots.

int Application::OnCreate(HWND hwnd, LPARAM) {
    readerWindow->SetHwnd(hwnd);
    readerWindow->OnCreate();
    return 0;
}

// The layers paint into the window's own device context, not into `dc`.
int Application::OnPaint(HWND, HDC, const PAINTSTRUCT& paint) {
    Rect updateRect;
    Rect::FromWinRect(paint.rcPaint, updateRect);
    readerWindow->Paint(updateRect);
    return 0;
}

int Application::OnTimer(HWND, WPARAM timerId, LPARAM) {
    readerWindow->OnTimer(timerId);
    return 0;
}

int Application::OnMouseMove(HWND, WPARAM, LPARAM, int) { return 0; }

int Application::OnSize(HWND) {
    readerWindow->UpdateScrollRange();
    return 0;
}

int Application::OnLeftButtonDown(HWND, WPARAM, LPARAM, int) {
    readerWindow->OnLeftClick();
    return 0;
}

int Application::OnRightButtonDown(HWND, WPARAM, LPARAM, int) {
    readerWindow->OnRightClick();
    return 0;
}

int Application::OnMeasureItem(HWND, WPARAM, LPARAM) { return 0; }

int Application::ReservedHook(HWND hwnd, WPARAM wParam, LPARAM lParam) { return OnMeasureItem(hwnd, wParam, lParam); }

int Application::OnCommand(HWND hwnd, UINT notifyCode, WPARAM wParam, LPARAM lParam) {
    if ((notifyCode & 0xFFFF) == 0) return OnMenuCommand(hwnd, wParam, lParam, 0);
    return OnControlNotify(hwnd, notifyCode, wParam, reinterpret_cast<HWND>(lParam));
}

int Application::OnMenuCommand(HWND hwnd, WPARAM wParam, LPARAM lParam, int) {
    const unsigned id = LOWORD(wParam);
    if (id == IDM_EXIT) {
        DestroyWindow(hwnd);
    } else if (id == IDM_HOW_TO_USE) {
        readerWindow->ShowHelpDialog(0, wParam);
    } else if (id == IDM_ABOUT) {
        readerWindow->ShowAboutDialog(0);
    } else if (id == IDM_ABOUT_AUDIO_BOOK) {
        readerWindow->OpenAudioBookLink();
    } else if (id == IDM_BABYLON) {
        readerWindow->OpenLink(GetBrowserCommand(), readerWindow->Edition().dictionaryLink);
    } else if (id >= IDM_GLOSSARY_FIRST && id < IDM_GLOSSARY_END) {
        readerWindow->OpenGlossaryLink(wParam);
    } else if (id >= IDM_CHAPTER_FIRST && id < IDM_CHAPTER_END) {
        readerWindow->GoToChapter(wParam);
    } else if (id >= IDM_TRANSLATION_FIRST && id < IDM_TRANSLATION_END) {
        readerWindow->ToggleTranslation(lParam, wParam);
    }
    // The exercises have no content: their commands do nothing.
    return 0;
}

int Application::OnControlNotify(HWND hwnd, UINT notifyCode, WPARAM wParam, HWND control) {
    TCHAR name[kClassNameCapacity];
    if (GetClassName(control, name, kClassNameCapacity) == 0) return 0;
    if (lstrcmp(name, TEXT("ComboBox")) == 0) return OnComboBoxNotify(hwnd, notifyCode, wParam, control);
    return 0;
}

int Application::OnComboBoxNotify(HWND hwnd, UINT notifyCode, WPARAM wParam, HWND control) {
    const int length = GetWindowTextLength(control);
    UniqueArray<TCHAR> text;
    if (length >= 0 && text.AllocateForOverwrite(static_cast<size_t>(length) + 1)) {
        GetWindowText(control, text.Get(), length + 1);
    }
    switch (notifyCode & 0xFFFF) {
    case CBN_SELCHANGE:
        OnMeasureItem(hwnd, 0, 0);
        break;
    case CBN_SELENDOK:
        RepostComboSelection(hwnd, wParam, control);
        break;
    case CBN_SELENDCANCEL:
        OnMouseMove(hwnd, 0, 0, 0);
        break;
    default:
        break;
    }
    return 0;
}

void Application::RepostComboSelection(HWND hwnd, WPARAM wParam, HWND control) {
    (void)PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(LOWORD(wParam), kRepostedSelection),
                      reinterpret_cast<LPARAM>(control));
}

int Application::OnKey(HWND, WPARAM key) {
    // Key codes and character codes share the slot, and these four key codes
    // are also the character codes of "!", '"', "&" and "(": those characters
    // act like Page Up, Page Down, Up and Down.
    switch (key) {
    case VK_PRIOR:
        readerWindow->PageUp();
        break;
    case VK_NEXT:
        readerWindow->PageDown();
        break;
    case VK_UP:
        readerWindow->LineUp();
        break;
    case VK_DOWN:
        readerWindow->LineDown();
        break;
    default:
        break;
    }
    return 0;
}

int Application::OnVerticalScroll(HWND, int scrollCode, int thumbPosition) {
    switch (scrollCode) {
    case SB_LINEUP:
        readerWindow->LineUp();
        break;
    case SB_LINEDOWN:
        readerWindow->LineDown();
        break;
    case SB_PAGEUP:
        readerWindow->PageUp();
        break;
    case SB_PAGEDOWN:
        readerWindow->PageDown();
        break;
    case SB_THUMBPOSITION:
        readerWindow->ThumbPosition(thumbPosition);
        break;
    case SB_THUMBTRACK:
        readerWindow->ThumbTrack(thumbPosition);
        break;
    default:
        break;
    }
    return 0;
}
