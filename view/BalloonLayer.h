#pragma once

#include "base/BoundedArray.h"
#include "base/Geometry.h"
#include "base/UniqueArray.h"
#include "view/Layer.h"
#include "view/PointList.h"

// A translation in a pale yellow box with a pointed callout whose tip
// touches the phrase's outline. The box stands 70 pixels beside the tip and
// 50 above or below it, towards the middle of the window, and is placed
// anew at every paint, so it follows the page and may change sides.
class Balloon {
public:
    static constexpr int kCalloutPoints = 7;

    Balloon();
    Balloon(const Balloon&) = delete;
    Balloon& operator=(const Balloon&) = delete;
    virtual ~Balloon() = default;

    void SetOwner(PageHost* window) { owner = window; }
    // Copies, wraps, measures and places the text; the caller invalidates.
    // A copy that cannot be allocated leaves the balloon hidden.
    void Show(const Point& top, const Point& bottom, const TCHAR* source, int wrap, int charset);
    // Turns spaces of the balloon's copy into line feeds so that no line
    // grows wider than the wrap width where a space allows; returns the size
    // of the wrapped text in `size`.
    void WrapText(TCHAR* units, RECT& size, int charset);
    void Layout();
    void ChooseOffset(Point& tip, int width, int height, int& dx, int& dy) const;
    static void BuildCallout(int dx, int dy, int tipX, int tipY, int width, int height, POINT* points,
                             RECT& textArea);
    void Paint();
    void Hide();

    bool Shown() const { return shown; }
    const TCHAR* Text() const { return text.Get(); }
    unsigned TextLength() const { return length; }
    int TextWidth() const { return textWidth; }
    int TextHeight() const { return textHeight; }
    int WrapWidth() const { return wrapWidth; }
    int CharacterSet() const { return characterSet; }
    const Point& TopAnchor() const { return topAnchor; }
    const Point& BottomAnchor() const { return bottomAnchor; }
    const POINT& CalloutPoint(unsigned i) const { return callout[i % kCalloutPoints]; }
    const RECT& TextArea() const { return textRect; }

    // The one balloon font, shared by every balloon and kept for the run;
    // the ANSI variant has a Cyrillic one beside it.
    static HFONT Font(int charset);

private:
    // Right-aligned for Hebrew and Arabic, told by the text's second unit.
    UINT Alignment() const;

    bool shown = false;
    Point topAnchor;
    Point bottomAnchor;
    int textWidth = 0;
    int textHeight = 0;
    // The balloon's own copy, with room to spare; none while hidden.
    UniqueArray<TCHAR> text;
    unsigned length = 0;
    int wrapWidth = 200;
    POINT callout[kCalloutPoints] = {};
    RECT textRect = {0, 0, 0, 0};
    // Inert: part of the balloon's record, set with every balloon; nothing
    // reads it.
    unsigned char flag = 1;
    int characterSet = 0;
    PageHost* owner = nullptr;
};

class BalloonArray : public BoundedArray<Balloon> {};

// The balloons, used as a ring: each balloon shown takes the next slot.
class BalloonLayer : public Layer {
public:
    static constexpr unsigned kSlots = 20;

    explicit BalloonLayer(PageHost* owner);
    ~BalloonLayer() override = default;
    void ScrollUp(int pixels) override { EmptyMethodWithArgument(pixels); }
    void ScrollDown(int pixels) override { EmptyMethodWithArgument(pixels); }
    void Paint(HDC dc) override;

    unsigned NextSlot();
    int ShowBalloon(const Point& top, const Point& bottom, const TCHAR* text, int wrap, int charset);
    void HideBalloon(int slot);
    Balloon& Slot(unsigned i) { return balloons.At(i); }
    unsigned RingIndex() const { return ringIndex; }

    // The anchors of a balloon beside an outline polygon of 4 or 8 points;
    // any other polygon leaves them as they are.
    static void AnchorPoints(const PointList& points, Point& top, Point& bottom);
    static void AnchorsFromFourPoints(const PointList& points, Point& top, Point& bottom);
    static void AnchorsFromEightPoints(const PointList& points, Point& top, Point& bottom);

private:
    BalloonArray balloons;
    unsigned ringIndex = 0;
};

// Layer 5 of the reader window.
class ReaderBalloonLayer : public BalloonLayer {
public:
    explicit ReaderBalloonLayer(PageHost* owner) : BalloonLayer(owner) {}
    ~ReaderBalloonLayer() override = default;
};
