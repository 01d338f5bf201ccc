#include "view/BalloonLayer.h"

#include "base/GdiGuards.h"
#include "base/TextVariant.h"
#include "view/PageHost.h"

namespace {
const COLORREF kBalloonFill = RGB(255, 255, 223);
// Room beyond the text that every copy gets.
const unsigned kSpareUnits = 100;
// Measuring and drawing show every unit as it is: an "&" is an ampersand,
// not the mark of an underlined letter.
const UINT kTextFormat = DT_NOPREFIX;

HFONT CreateBalloonFont(BYTE charset) {
    return CreateFont(18, 0, 0, 0, FW_LIGHT, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, TEXT("Tahoma"));
}

UniqueFont& BalloonFont() {
    static UniqueFont font;
    return font;
}

// Only 8-bit text needs it: UTF-16 text shows Cyrillic in the one font.
UniqueFont& CyrillicBalloonFont() {
    static UniqueFont font;
    return font;
}

// The size of the first n units as DrawText lays them out: the widest line
// and the height of all lines.
RECT Measure(HDC dc, const TCHAR* units, unsigned n) {
    RECT size = {0, 0, 0, 0};
    (void)DrawText(dc, units, static_cast<int>(n), &size, DT_CALCRECT | kTextFormat);
    return size;
}
}  // namespace

HFONT Balloon::Font(int charset) {
    if (!kUtf16Variant && charset == RUSSIAN_CHARSET) return CyrillicBalloonFont().Get();
    return BalloonFont().Get();
}

Balloon::Balloon() {
    if (!BalloonFont()) BalloonFont().Reset(CreateBalloonFont(ANSI_CHARSET));
    if (!kUtf16Variant && !CyrillicBalloonFont()) CyrillicBalloonFont().Reset(CreateBalloonFont(RUSSIAN_CHARSET));
}

void Balloon::Show(const Point& top, const Point& bottom, const TCHAR* source, int wrap, int charset) {
    wrapWidth = wrap;
    characterSet = charset;
    topAnchor = top;
    bottomAnchor = bottom;
    length = 0;
    shown = false;

    const unsigned n = source ? static_cast<unsigned>(lstrlen(source)) : 0;
    if (!text.AllocateForOverwrite(n + kSpareUnits)) return;
    for (unsigned i = 0; i < n; ++i) text[i] = source[i];
    text[n] = 0;
    length = n;
    shown = true;

    RECT size = {0, 0, 0, 0};
    WrapText(text.Get(), size, characterSet);
    textWidth = size.right - size.left;
    textHeight = size.bottom - size.top;
    Layout();
}

// Greedy: at every space (and before the last unit) the text up to there is
// measured; when it has grown wider than the wrap width, the space passed
// before becomes a line feed. A first word wider than the wrap width stays
// whole on the first line.
void Balloon::WrapText(TCHAR* units, RECT& size, int charset) {
    const unsigned n = static_cast<unsigned>(lstrlen(units));
    HDC dc = owner->DeviceContext();
    SelectedObject font(dc, Font(charset));
    bool breakKnown = false;
    unsigned breakAt = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (units[i] != TEXT(' ') && i + 1 != n) continue;
        const RECT measured = Measure(dc, units, i);
        if (measured.right - measured.left > wrapWidth && breakKnown) units[breakAt] = TEXT('\n');
        breakAt = i;
        breakKnown = true;
    }
    size = Measure(dc, units, n);
}

void Balloon::Layout() {
    Point tip;
    int dx = 0;
    int dy = 0;
    ChooseOffset(tip, textWidth, textHeight, dx, dy);
    BuildCallout(dx, dy, tip.x, tip.y, textWidth, textHeight, callout, textRect);
}

// Towards the middle of the window: a phrase in the lower half gets its
// balloon above it, one right of the middle gets it on its left.
void Balloon::ChooseOffset(Point& tip, int, int, int& dx, int& dy) const {
    RECT client = {0, 0, 0, 0};
    // Without the client rectangle the window's middle is its top-left corner.
    (void)GetClientRect(owner->Hwnd(), &client);
    const int s = owner->ScrollOffset();
    if (topAnchor.y - s > client.bottom / 2) {
        dy = -50;
        tip = Point(topAnchor.x, topAnchor.y - s);
    } else {
        dy = 50;
        tip = Point(bottomAnchor.x, bottomAnchor.y - s);
    }
    dx = tip.x > client.right / 2 ? -70 : 70;
}

// Point 0 is the tip; 1 and 6 are the callout's base on the box's near edge,
// 12 pixels wide and centred on the box; 2 to 5 are the box's corners.
void Balloon::BuildCallout(int dx, int dy, int tipX, int tipY, int width, int height, POINT* points,
                           RECT& textArea) {
    const int cx = tipX + dx;
    const int ny = tipY + dy;
    const int half = width / 2;
    const int fy = dy > 0 ? ny + height + 6 : ny - height - 6;
    const POINT built[kCalloutPoints] = {
        {tipX, tipY},        {cx + 6, ny},        {cx + 6 + half, ny}, {cx + 6 + half, fy},
        {cx - 6 - half, fy}, {cx - 6 - half, ny}, {cx - 6, ny},
    };
    for (int i = 0; i < kCalloutPoints; ++i) points[i] = built[i];
    textArea.left = cx - half - 3;
    textArea.right = cx + half + 3;
    textArea.top = dy > 0 ? ny + 3 : fy + 3;
    textArea.bottom = dy > 0 ? fy - 3 : ny - 3;
}

UINT Balloon::Alignment() const {
    if (length >= 2 && IsRightToLeftUnit(text[1])) return DT_RIGHT;
    return DT_LEFT;
}

// The text takes the context's current text colour; the callout's border
// its current pen.
void Balloon::Paint() {
    if (!shown) return;
    Layout();
    HDC dc = owner->DeviceContext();
    UniqueBrush fill(CreateSolidBrush(kBalloonFill));
    SelectedObject brush(dc, fill.Get());
    (void)Polygon(dc, callout, kCalloutPoints);
    const COLORREF background = SetBkColor(dc, kBalloonFill);
    {
        SelectedObject font(dc, Font(characterSet));
        (void)DrawText(dc, text.Get(), static_cast<int>(length), &textRect, Alignment() | kTextFormat);
    }
    if (background != CLR_INVALID) (void)SetBkColor(dc, background);
}

void Balloon::Hide() {
    shown = false;
    text.Reset();
    length = 0;
}

BalloonLayer::BalloonLayer(PageHost* owner) : Layer(owner) {
    // Without the ring every slot is the one fallback balloon, which still
    // shows, hides and paints.
    (void)balloons.Resize(kSlots);
    for (unsigned i = 0; i < kSlots; ++i) balloons.At(i).SetOwner(owner);
}

unsigned BalloonLayer::NextSlot() {
    const unsigned slot = ringIndex;
    ringIndex = (ringIndex + 1) % kSlots;
    return slot;
}

int BalloonLayer::ShowBalloon(const Point& top, const Point& bottom, const TCHAR* text, int wrap, int charset) {
    const unsigned slot = NextSlot();
    balloons.At(slot).Show(top, bottom, text, wrap, charset);
    return static_cast<int>(slot);
}

void BalloonLayer::HideBalloon(int slot) { balloons.At(static_cast<unsigned>(slot)).Hide(); }

// Each balloon draws into its owner's device context, which is the one the
// window hands every layer.
void BalloonLayer::Paint(HDC) {
    for (unsigned i = 0; i < kSlots; ++i) balloons.At(i).Paint();
}

void BalloonLayer::AnchorPoints(const PointList& points, Point& top, Point& bottom) {
    if (points.count == 4) {
        AnchorsFromFourPoints(points, top, bottom);
    } else if (points.count == 8) {
        AnchorsFromEightPoints(points, top, bottom);
    }
}

// The middle of the top edge and the same column on the bottom edge.
void BalloonLayer::AnchorsFromFourPoints(const PointList& points, Point& top, Point& bottom) {
    const Point& p0 = points.At(0);
    const int x = p0.x + (points.At(1).x - p0.x) / 2;
    top = Point(x, p0.y);
    bottom = Point(x, points.At(2).y);
}

// When the phrase covers little of its first or last row, the anchor goes
// on the step beside the empty rest of that row; when it covers much, in the
// middle of its edge; otherwise at the edge's outer corner.
void BalloonLayer::AnchorsFromEightPoints(const PointList& points, Point& top, Point& bottom) {
    const int a = points.At(0).x;
    const int b = points.At(1).x;
    const int c = points.At(5).x;
    const int d = points.At(4).x;
    const int quarter = (b - c) / 4;
    const int half = (b - c) / 2;
    if (b - a < quarter) {
        top = Point(c + (a - c) / 2, points.At(7).y);
    } else if (b - a > half) {
        top = Point(a + (b - a) / 2, points.At(0).y);
    } else {
        top = Point(a, points.At(0).y);
    }
    if (d - c < quarter) {
        bottom = Point(d + (b - d) / 2, points.At(3).y);
    } else if (d - c > half) {
        bottom = Point(c + (d - c) / 2, points.At(4).y);
    } else {
        bottom = Point(d, points.At(4).y);
    }
}
