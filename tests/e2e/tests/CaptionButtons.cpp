/*
 * Cuts the caption buttons out of a window screenshot as ink masks, one Glyph each, then measures
 * their symbols: InkOf boxes the ink, and EnclosesBackground and MirrorMismatches judge its shape.
 * MirrorMismatches should get the InkBox that InkOf gives for the same glyph, since it indexes the
 * glyph through that box.
 */
#include "CaptionButtons.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace e2e::caption {

std::vector<Glyph> Buttons(const Image& window, int captionHeight) {
    const Rgb face = FromColorRef(GetSysColor(COLOR_BTNFACE));
    const auto isFace = [&](const Rgb& c) { return c == face; };
    const auto faceInColumn = [&](int x) { return window.Count(RECT{x, 0, x + 1, captionHeight}, isFace); };
    std::vector<Glyph> buttons;
    // Only the last four button widths are searched; a column without face is an edge or gap
    // between buttons.
    for (int x = std::max(0, window.Width() - 4 * GetSystemMetrics(SM_CXSIZE)); x < window.Width();) {
        if (faceInColumn(x) == 0) {
            ++x;
            continue;
        }
        // The run of face columns is one button's inside; x ends one past it, so the loop goes on
        // from that edge.
        const int left = x;
        while (x < window.Width() && faceInColumn(x) > 0) ++x;
        // The rows from the caption's middle up and down to the button's edges.
        const auto faceInRow = [&](int y) { return window.Count(RECT{left, y, x, y + 1}, isFace); };
        // From mid-caption, a row belongs to the button while at least three of its pixels show
        // face.
        int top = captionHeight / 2, bottom = captionHeight / 2;
        while (top > 0 && faceInRow(top - 1) >= 3) --top;
        while (bottom < captionHeight - 1 && faceInRow(bottom + 1) >= 3) ++bottom;
        Glyph glyph;
        for (int y = top; y <= bottom; ++y) {
            std::vector<bool> row;
            for (int column = left; column < x; ++column) row.push_back(!isFace(window.At(column, y)));
            glyph.push_back(row);
        }
        buttons.push_back(glyph);
    }
    return buttons;
}

InkBox InkOf(const Glyph& glyph) {
    // With no ink the box keeps right -1 and count 0.
    InkBox box{INT_MAX, INT_MAX, -1, -1, 0};
    for (int y = 0; y < static_cast<int>(glyph.size()); ++y)
        for (int x = 0; x < static_cast<int>(glyph[y].size()); ++x)
            if (glyph[y][x]) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

bool EnclosesBackground(const Glyph& glyph) {
    // The width comes from the first row, as Buttons gives every row one length; an empty glyph
    // yields false.
    const int height = static_cast<int>(glyph.size()), width = height ? static_cast<int>(glyph[0].size()) : 0;
    std::vector<std::vector<bool>> reached(height, std::vector<bool>(width, false));
    std::vector<POINT> open;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x == 0 || y == 0 || x == width - 1 || y == height - 1) && !glyph[y][x]) {
                reached[y][x] = true;
                open.push_back(POINT{x, y});
            }
    // 4-connected flood fill from the border's background; any background pixel it never reaches
    // is walled in.
    while (!open.empty()) {
        const POINT p = open.back();
        open.pop_back();
        const POINT next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
        for (const POINT& n : next) {
            const bool inside = n.x >= 0 && n.y >= 0 && n.x < width && n.y < height;
            if (!inside || glyph[n.y][n.x] || reached[n.y][n.x]) continue;
            reached[n.y][n.x] = true;
            open.push_back(n);
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!glyph[y][x] && !reached[y][x]) return true;
    return false;
}

int MirrorMismatches(const Glyph& glyph, const InkBox& box) {
    int mismatches = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            if (!glyph[y][x]) continue;
            // For box left 2 and right 8, column 3 is checked against column 7; rows mirror the
            // same way.
            if (!glyph[y][box.left + box.right - x]) ++mismatches;
            if (!glyph[box.top + box.bottom - y][x]) ++mismatches;
        }
    return mismatches;
}

}  // namespace e2e::caption
