#pragma once

#include <windows.h>

// Page coordinates are pixels; the page view keeps document coordinates and
// subtracts the scroll offset only when it draws or invalidates.
struct Point {
    int x = 0;
    int y = 0;

    Point() = default;
    Point(int px, int py) : x(px), y(py) {}
    void Assign(const Point& p) { x = p.x; y = p.y; }
    void Offset(int dx, int dy) { x += dx; y += dy; }
};

// Origin, width and height; nothing keeps the extents non-negative.
class Rect {
public:
    Point origin;
    int width = 0;
    int height = 0;

    Rect() = default;
    Rect(int x, int y, int w, int h) : origin(x, y), width(w), height(h) {}

    int Left() const { return origin.x; }
    int Top() const { return origin.y; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Right() const { return origin.x + width; }
    int Bottom() const { return origin.y + height; }
    Point TopLeft() const { return Point(origin.x, origin.y); }
    Point TopRight() const { return Point(Right(), origin.y); }
    Point BottomLeft() const { return Point(origin.x, Bottom()); }
    Point BottomRight() const { return Point(Right(), Bottom()); }

    void SetOrigin(int x, int y) { origin.x = x; origin.y = y; }
    void SizeTo(int right, int bottom) { width = right - origin.x; height = bottom - origin.y; }
    void SizeToCorner(const Point& p) { SizeTo(p.x, p.y); }
    void SetWidth(int w) { width = w; }
    void SetHeight(int h) { height = h; }
    void GrowUp(int n) { origin.y -= n; height += n; }
    void GrowWidth(int n) { width += n; }

    // Inclusive on all four edges: the hit tests of segments and phrases
    // count a click on a box's border as inside.
    bool Contains(const Point& p) const {
        return origin.x <= p.x && p.x <= Right() && origin.y <= p.y && p.y <= Bottom();
    }

    static void ToWinRect(const Rect& rect, RECT& out);
    static void FromWinRect(const RECT& in, Rect& rect);
};

// Document coordinates to window coordinates: n is the scroll offset.
RECT& ShiftWinRectUp(RECT& rc, int n);

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;

    Colour() = default;
    Colour(int r, int g, int b) : red(r), green(g), blue(b) {}
    // Only the low byte of each component reaches the system.
    COLORREF ToColorRef() const { return RGB(red & 0xFF, green & 0xFF, blue & 0xFF); }
    bool operator==(const Colour& o) const { return red == o.red && green == o.green && blue == o.blue; }
};
