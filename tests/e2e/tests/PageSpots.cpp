#include "PageSpots.h"

#include <algorithm>

namespace e2e::spots {
namespace {

bool Ink(const Rgb& c) { return c.r + c.g + c.b < 300; }

// Glyphs of one word stand at most a few pixels apart; a space of the
// 22-pixel font is wider.
constexpr int kWordGap = 4;
// Descenders of a row and the next row's ascenders stay this far apart.
constexpr int kRowGap = 3;

// The picture of the sample's second cover: a block of this colour, 150
// pixels below the picture's top, from 100 to 500 pixels right of its left,
// which stands 300 pixels from the window's edge.
const Rgb kSecondPictureKey{46, 79, 181};
constexpr int kKeyBlockTop = 150;
constexpr int kKeyBlockColumn = 300 + 100 + 200;

}  // namespace

std::vector<Row> Rows(const Image& page) {
    std::vector<Row> rows;
    for (int y = 0; y < page.Height(); ++y) {
        bool inked = false;
        for (int x = 0; x < page.Width() && !inked; ++x) inked = Ink(page.At(x, y));
        if (!inked) continue;
        if (rows.empty() || y - rows.back().bottom > kRowGap) rows.push_back(Row{y, y, {}});
        rows.back().bottom = y;
    }
    for (Row& row : rows) {
        int gap = kWordGap;
        for (int x = 0; x < page.Width(); ++x) {
            bool inked = false;
            for (int y = row.top; y <= row.bottom && !inked; ++y) inked = Ink(page.At(x, y));
            if (!inked) {
                ++gap;
                continue;
            }
            if (gap >= kWordGap) row.words.push_back(RECT{x, row.top, x + 1, row.bottom + 1});
            row.words.back().right = x + 1;
            gap = 0;
        }
    }
    return rows;
}

std::optional<int> SecondPictureTop(const Image& page) {
    for (int y = 0; y < page.Height(); ++y) {
        if (page.At(kKeyBlockColumn, y) == kSecondPictureKey) return y - kKeyBlockTop;
    }
    return std::nullopt;
}

POINT Middle(const RECT& word) { return POINT{(word.left + word.right) / 2, (word.top + word.bottom) / 2}; }

int PixelsOf(const Image& page, Rgb colour, RECT* box) {
    RECT found = {page.Width(), page.Height(), 0, 0};
    int count = 0;
    for (int y = 0; y < page.Height(); ++y) {
        for (int x = 0; x < page.Width(); ++x) {
            if (page.At(x, y) != colour) continue;
            ++count;
            found.left = std::min<LONG>(found.left, x);
            found.top = std::min<LONG>(found.top, y);
            found.right = std::max<LONG>(found.right, x + 1);
            found.bottom = std::max<LONG>(found.bottom, y + 1);
        }
    }
    if (box) *box = count ? found : RECT{0, 0, 0, 0};
    return count;
}

}  // namespace e2e::spots
