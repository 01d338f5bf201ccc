// The caption buttons on a screenshot of a window, and the shapes of the
// symbols they show.
#pragma once

#include "../harness/Image.h"

#include <vector>

namespace e2e::caption {

// The inside of one caption button: which pixels are ink, row by row. The
// symbols are drawn with grey edges, so ink is whatever is not the face.
using Glyph = std::vector<std::vector<bool>>;

// The insides of the caption buttons, left to right, found at the right end
// of the caption strip of `window` (a screenshot from the desktop's corner):
// the columns and rows that show the buttons' face, between the buttons'
// edges, which never do. `captionHeight` counts the title bar's rows only:
// the line under it has the face's colour.
std::vector<Glyph> Buttons(const Image& window, int captionHeight);

// The box around a glyph's ink (inclusive) and how much ink it holds.
struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1, count = 0;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
InkBox InkOf(const Glyph& glyph);

// Whether some background of the glyph is walled in by ink, as inside the
// front window of the restore symbol.
bool EnclosesBackground(const Glyph& glyph);

// Ink pixels whose mirror image in the ink's box, left to right and top to
// bottom, is not ink (each counts once per mirror).
int MirrorMismatches(const Glyph& glyph, const InkBox& box);

}  // namespace e2e::caption
