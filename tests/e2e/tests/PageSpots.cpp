#include "PageSpots.h"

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

int Lit(const Image& page, const RECT& area) {
    const Rgb spokenGreen{0, 159, 0};
    return page.Count(area, [&](const Rgb& c) { return c == spokenGreen; });
}

int Lit(const Image& page) { return Lit(page, RECT{0, 0, page.Width(), page.Height()}); }

}  // namespace e2e::spots
