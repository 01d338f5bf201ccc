#pragma once

#include <windows.h>

#include "base/BoundedArray.h"
#include "base/GdiGuards.h"
#include "base/Geometry.h"
#include "view/Layer.h"
#include "view/OutlineLayer.h"
#include "view/PageHost.h"
#include "window/EditionProfile.h"
#include "window/GlyphWidthCache.h"

// The window's fonts, each deleted when a new one takes its place.
class FontTable : public BoundedArray<UniqueFont> {};

class LineSegmentArray : public BoundedArray<LineSegment> {};

// Kept with the window; nothing sizes or draws it.
class LineSegmentSet {
public:
    explicit LineSegmentSet(PageHost* ownerWindow) : owner(ownerWindow) {}
    virtual ~LineSegmentSet() = default;

private:
    LineSegmentArray lines;
    PageHost* owner;
};

// The frame of the program's one window: class, menu bar, fonts, the kept
// device context, the layer list, scrolling and the settings file. The
// layers reach it only as their PageHost; what the edition adds to it comes
// from the edition's description.
class ReaderWindowBase : public PageHost {
public:
    ReaderWindowBase(const TCHAR* windowClassName, unsigned fontCount, const EditionProfile& editionProfile);
    ReaderWindowBase(const ReaderWindowBase&) = delete;
    ReaderWindowBase& operator=(const ReaderWindowBase&) = delete;

    // Message slots, in the order the application calls them.
    virtual void Redraw();
    virtual void Paint(const Rect& updateRect);
    virtual void PageDown() {}
    virtual void PageUp() {}
    virtual void LineDown() {}
    virtual void LineUp() {}
    virtual void ThumbTrack(int position);
    virtual void ThumbPosition(int position);
    virtual void OnCreate();
    virtual void ReservedHook(int argument) { EmptyMethodWithArgument(argument); }
    virtual void OnLeftClick() {}
    virtual void OnRightClick() {}
    virtual void OnTimer(UINT_PTR timerId) { (void)timerId; }
    virtual void SetTranslationEnabled(unsigned index, bool enabled) = 0;
    virtual const TCHAR* ScrollKeyName() = 0;
    virtual void GoToChapter(WPARAM command) = 0;
    virtual void OpenAudioBookLink() = 0;
    ~ReaderWindowBase() override;
    virtual void Start() = 0;
    virtual int DocumentHeight() = 0;

    // Frame and menu bar.
    // Creates the frame, already maximized but not yet shown, with its menu
    // bar; false when the window could not be created.
    [[nodiscard]] bool CreateFrame(HINSTANCE moduleInstance);
    // Shows the frame maximized, as it is, and holds every redraw of it
    // until DrawWholeFrame: under this platform each redraw of a title, menu
    // or scroll bar of a shown frame costs several milliseconds.
    void ShowFrameHoldingRedraws();
    // Ends the hold and draws the whole frame and its page at once.
    void DrawWholeFrame();
    void BuildMenuBar();
    void SetHwnd(HWND window) { hwnd = window; }
    HWND Hwnd() const override { return hwnd; }
    HDC DeviceContext() const override { return deviceContext.Get(); }
    HINSTANCE InstanceHandle() const override { return instance; }
    HMENU TranslationsMenu() const { return translationsMenu; }
    HMENU ExercisesMenu() const { return exercisesMenu; }
    void Invalidate();
    void UpdateClientRect();
    void RefreshClientRect(int unused);
    const Rect& ClientRect() const override { return clientRect; }
    void SetMousePoint(int x, int y);
    Point& MousePoint(Point& out) const;
    [[nodiscard]] bool SetLayerCount(unsigned n) { return layers.Resize(n); }
    void SetLayer(Layer* layer, unsigned index) { layers.At(index) = layer; }
    void ToggleTranslation(LPARAM unused, WPARAM command);
    void SetTitle(const TCHAR* text);
    int StoreDisplayUnit(wchar_t unit, TCHAR* place);
    // The window's one timer, which drives follow-scroll.
    static constexpr UINT_PTR kFollowTimer = 20;
    void StartTimer(int unused, UINT interval);

    // Edition hooks of the frame and the menu bar, served from the edition's
    // description.
    const EditionProfile& Edition() const { return edition; }
    HICON SmallIcon(HINSTANCE moduleInstance);
    void AddExercisesMenu(HMENU menuBar);
    void AddPhoneticsItem(HMENU dictionariesMenu, MENUITEMINFO item);
    void AddChapterMenu(HMENU goToMenu);
    void AddTranslationMenu(HMENU menu);

    // Dialogs and links. A dialog that cannot be shown (its template cannot
    // be loaded, say) leaves nothing on the screen: the command just ends.
    void ShowAboutDialog(int unused);
    void ShowHelpDialog(int unused, WPARAM command);
    // The modal dialog of template `templateId` over this window, with
    // `initialValue` for WM_INITDIALOG: its result, or -1 when it could not
    // be created (the last error says why).
    [[nodiscard]] INT_PTR ShowModalDialog(WORD templateId, DLGPROC procedure, LPARAM initialValue);
    void OpenLink(const TCHAR* browserPath, const TCHAR* address);

    // Fonts and metrics. Widths come from a per-font cache: measuring every
    // code unit of the book through GDI costs seconds under load.
    HFONT CreateTextFont(unsigned index, int height);
    HFONT Font(unsigned index) const override { return fonts.At(index).Get(); }
    int CharWidth(TCHAR unit, unsigned fontIndex);
    int LineHeight(unsigned fontIndex);
    void DesktopSize(int& width, int& height);

    // Scrolling and the settings file.
    int ScrollRatio();
    void ScrollUp(int pixels, unsigned char updateBar);
    void ScrollDown(int pixels, unsigned char updateBar);
    int ScrollOffset() const override { return scrollOffset; }
    void SetScrollOffset(int offset) override { scrollOffset = offset; }
    int MaxScroll() const { return maxScroll; }
    void SetMaxScroll(int offset) override { maxScroll = offset; }
    void SetScrollBarPos(int position);
    void UpdateScrollRange();
    // Whether the page is the user's book, whose place the settings file
    // keeps: a page that stands in for it never overwrites that place.
    void KeepPlaceInSettings(bool keep) { placeKeptInSettings = keep; }
    // Scrolls down from where the page stands by the place that the settings
    // file holds (0 when it holds none), within the page, with the bar; the
    // file is not written.
    void OpenAtSavedPlace();

    static const TCHAR* SettingsFile() { return TEXT("quillor.ini"); }
    static const TCHAR* SettingsSection() { return TEXT("Start"); }

protected:
    // Who moves the page: only the reader's steps (keys, wheel, bar, chapter
    // jumps, the page following the voice) are the place to remember.
    enum class PlaceStep { Reader, Opening };

    int ClientHeight();
    void WriteScrollSetting();
    void StepDown(int pixels, unsigned char updateBar, PlaceStep step);
    void FinishScroll(int pixels, bool up, unsigned char updateBar, PlaceStep step);
    int OffsetWithinPage(long long offset) const;
    void PaintLayers();

    const EditionProfile& edition;
    HWND hwnd = nullptr;
    WindowDC deviceContext;
    HINSTANCE instance = nullptr;
    const TCHAR* className;
    int scrollBarPos = 0;
    HMENU translationsMenu = nullptr;
    HMENU exercisesMenu = nullptr;
    FontTable fonts;
    LineSegmentSet lineSegments;
    BoundedArray<Layer*> layers;
    int scrollOffset = 0;
    int maxScroll = 0;
    bool placeKeptInSettings = false;
    Point mousePoint;
    Point previousMousePoint;
    Rect clientRect;
    GlyphWidthCache glyphWidths;
};
