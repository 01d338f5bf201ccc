// Places on a screenshot of the page: rows of text, the words in a row, the
// cover picture, and the green of the spoken segment.
#pragma once

#include "../harness/Image.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace e2e::spots {

// A row of text: the pixel rows that hold ink, and the words in it (runs of
// inked columns split at gaps of at least a space's width), left to right.
struct Row {
    int top;
    int bottom;  // inclusive
    std::vector<RECT> words;
};

std::vector<Row> Rows(const Image& page);

// The top of the second cover picture ("mrgn_3.bmp"), found by its key
// colour block, when it is on the page.
std::optional<int> SecondPictureTop(const Image& page);

// The middle of a word, as a point to click.
POINT Middle(const RECT& word);

// The pixels in the spoken segment's green, on the whole page or in `area`.
int Lit(const Image& page);
int Lit(const Image& page, const RECT& area);

}  // namespace e2e::spots
