/*
 * Converts a Rect to and from a RECT's four edges, and moves a RECT up by a scroll offset.
 */
#include "base/Geometry.h"

void Rect::ToWinRect(const Rect& rect, RECT& out) {
    out.left = rect.Left();
    out.top = rect.Top();
    out.right = rect.Right();
    out.bottom = rect.Bottom();
}

void Rect::FromWinRect(const RECT& in, Rect& rect) {
    rect.SetOrigin(in.left, in.top);
    // Origin first, since SizeTo subtracts it: edges 10, 20, 50, 80 give width 40 and height 60.
    rect.SizeTo(in.right, in.bottom);
}

RECT& ShiftWinRectUp(RECT& rc, int n) {
    rc.top -= n;
    rc.bottom -= n;
    return rc;
}
