#include "window/ReaderWindowBase.h"

#include "resources/resource.h"
#include "window/MainWindowProc.h"
#include "base/TextVariant.h"
#include "base/MenuItems.h"

ReaderWindowBase::ReaderWindowBase(const TCHAR* windowClassName, unsigned fontCount,
                                   const EditionProfile& editionProfile)
    : edition(editionProfile), className(windowClassName), lineSegments(this) {
    (void)fonts.Resize(fontCount);  // an unsized table falls back on one null font
    glyphWidths.SetFontCount(fontCount);
}

ReaderWindowBase::~ReaderWindowBase() = default;

bool ReaderWindowBase::CreateFrame(HINSTANCE moduleInstance) {
    instance = moduleInstance;

    WNDCLASSEX windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    windowClass.hIconSm = SmallIcon(instance);
    // A failed registration shows up as a failed CreateWindowEx below.
    (void)RegisterClassEx(&windowClass);

    // Created maximized but hidden, so that it is shown at its size with its
    // menu bar: no change to a shown frame, each of which costs a redraw.
    HWND created = CreateWindowEx(0, className, TEXT(""), WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_MAXIMIZE,
                                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    if (!created) return false;
    hwnd = created;
    BuildMenuBar();
    return true;
}

// The frame always opens maximized, whatever show state the system passed.
void ReaderWindowBase::ShowFrameHoldingRedraws() {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    SendMessage(hwnd, WM_SETREDRAW, FALSE, 0);
}

void ReaderWindowBase::DrawWholeFrame() {
    SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
    // A failure leaves the frame to the next paint message.
    (void)RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}


void ReaderWindowBase::BuildMenuBar() {
    HMENU bar = CreateMenu();
    HMENU fileMenu = CreatePopupMenu();
    HMENU helpMenu = CreatePopupMenu();
    HMENU goToMenu = CreatePopupMenu();
    translationsMenu = CreatePopupMenu();
    HMENU dictionariesMenu = CreatePopupMenu();
    if (!bar) return;
    SetMenu(hwnd, bar);

    AppendPopup(bar, fileMenu, TEXT("File"));
    AppendPopup(bar, goToMenu, TEXT("Go to..."));
    AppendPopup(bar, translationsMenu, TEXT("Translations"));
    AddExercisesMenu(bar);
    AppendPopup(bar, dictionariesMenu, TEXT("Dictionaries"));
    AppendPopup(bar, helpMenu, TEXT("Help"));

    MENUITEMINFO item;
    InsertTextItem(fileMenu, 0, TEXT("Exit"), IDM_EXIT, item);
    InsertTextItem(helpMenu, 0, TEXT("How to Use..."), IDM_HOW_TO_USE, item);
    InsertTextItem(helpMenu, 1, TEXT("About..."), IDM_ABOUT, item);
    InsertTextItem(helpMenu, 2, TEXT("About the audio book"), IDM_ABOUT_AUDIO_BOOK, item);
    InsertTextItem(dictionariesMenu, 1, TEXT("Babylon"), IDM_BABYLON, item);
    AddPhoneticsItem(dictionariesMenu, item);
    AddChapterMenu(goToMenu);
    AddTranslationMenu(translationsMenu);
    // A hidden frame draws its menu bar when it is shown.
    if (IsWindowVisible(hwnd)) DrawMenuBar(hwnd);
}

void ReaderWindowBase::Invalidate() { InvalidateRect(hwnd, nullptr, TRUE); }

void ReaderWindowBase::UpdateClientRect() {
    RECT client = {};
    if (!GetClientRect(hwnd, &client)) return;  // keep the last known size
    clientRect.SetOrigin(0, 0);
    clientRect.SetWidth(client.right);
    clientRect.SetHeight(client.bottom);
}

void ReaderWindowBase::RefreshClientRect(int) { UpdateClientRect(); }

void ReaderWindowBase::SetMousePoint(int x, int y) {
    previousMousePoint = mousePoint;
    mousePoint.x = static_cast<int>(static_cast<unsigned>(x) & 0xFFFFu);
    mousePoint.y = static_cast<int>(static_cast<unsigned>(y) & 0xFFFFu) + scrollOffset;
}

Point& ReaderWindowBase::MousePoint(Point& out) const {
    out = mousePoint;
    return out;
}

// The window keeps its context for its whole life; the owner gives it back
// only if the window object goes first.
void ReaderWindowBase::OnCreate() {
    deviceContext = WindowDC(hwnd);
    RefreshClientRect(0);
}

void ReaderWindowBase::PaintLayers() {
    const unsigned layerCount = layers.count;
    for (unsigned i = 0; i < layerCount; ++i) {
        Layer* layer = layers.At(i);
        if (layer) layer->Paint(deviceContext.Get());
    }
}

void ReaderWindowBase::Redraw() {
    RefreshClientRect(0);
    PaintLayers();
}

// The update rectangle does not limit painting: the layers draw the whole
// page into the window's own device context every time.
void ReaderWindowBase::Paint(const Rect&) {
    UpdateClientRect();
    PaintLayers();
}

void ReaderWindowBase::ToggleTranslation(LPARAM, WPARAM command) {
    const UINT id = LOWORD(command);
    const unsigned index = id - IDM_TRANSLATION_FIRST;
    // A command without an item reads as checked (the state is -1, all bits
    // set): it switches its translation off. Translation 0 can never be
    // switched off from the menu.
    const UINT state = GetMenuState(translationsMenu, id, MF_BYCOMMAND);
    if ((state & MF_CHECKED) && index != 0) {
        CheckMenuItem(translationsMenu, id, MF_BYCOMMAND | MF_UNCHECKED);
        SetTranslationEnabled(index, false);
    } else {
        CheckMenuItem(translationsMenu, id, MF_BYCOMMAND | MF_CHECKED);
        SetTranslationEnabled(index, true);
    }
}

void ReaderWindowBase::SetTitle(const TCHAR* text) { SetWindowText(hwnd, text); }

int ReaderWindowBase::StoreDisplayUnit(wchar_t unit, TCHAR* place) { return ToDisplayUnit(unit, place); }

void ReaderWindowBase::StartTimer(int, UINT interval) {
    // Always the follow timer, whatever the caller asked for. Without it the
    // page only stops following the voice; everything else works.
    (void)SetTimer(hwnd, kFollowTimer, interval, nullptr);
}

HFONT ReaderWindowBase::CreateTextFont(unsigned index, int height) {
    HFONT font = CreateFont(height, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, nullptr);
    // Every selection of a font ends with the drawing or measuring that made
    // it, so the font replaced here is selected nowhere.
    fonts.At(index).Reset(font);
    return font;
}

int ReaderWindowBase::CharWidth(TCHAR unit, unsigned fontIndex) {
    int width = 0;
    if (glyphWidths.Find(fontIndex, unit, width)) return width;
    SelectedObject font(deviceContext.Get(), Font(fontIndex));
    SIZE extent = {};
    if (!GetTextExtentPoint32(deviceContext.Get(), &unit, 1, &extent)) return 0;  // not cached: try again next time
    glyphWidths.Store(fontIndex, unit, extent.cx);
    return extent.cx;
}

int ReaderWindowBase::LineHeight(unsigned fontIndex) {
    SelectedObject font(deviceContext.Get(), Font(fontIndex));
    const TCHAR space = TEXT(' ');
    SIZE extent = {};
    if (!GetTextExtentPoint32(deviceContext.Get(), &space, 1, &extent)) return 0;
    return extent.cy;
}

void ReaderWindowBase::DesktopSize(int& width, int& height) {
    HWND desktop = GetDesktopWindow();
    RECT rc = {};
    if (!desktop || !GetWindowRect(desktop, &rc)) return;
    width = rc.right;
    height = rc.bottom;
}
