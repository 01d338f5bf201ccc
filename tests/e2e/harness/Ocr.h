// Text that tesseract (a Linux program, started through Wine) reads in a
// picture, for checking what the screen shows where no other process can
// read the program's state. Pictures are scaled up 3x first, smoothly: screen
// fonts are too small for it otherwise, and Wine's own dialog and menu fonts
// are drawn without grey edges, whose pixel steps, enlarged block by block,
// it reads as other letters or accents ("File" as "Filé").
#pragma once

#include "Image.h"
#include "WorkFolder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The words read, separated by single spaces, in UTF-8; nothing (and a
// reported failure) when tesseract could not run. Uses files in `folder`.
// `language` names tesseract's language data ("eng", "rus").
std::optional<std::string> ReadText(const Image& picture, const WorkFolder& folder,
                                    const std::string& language = "eng");
// The same for a picture that holds one line of text (a caption, a button),
// which tesseract reads far better when told so.
std::optional<std::string> ReadTextLine(const Image& picture, const WorkFolder& folder,
                                        const std::string& language = "eng");

// Letters to change, add or drop to turn `a` into `b`: how far a reading
// is from the text expected, since OCR of small screen fonts slips now and then.
template <typename Text>
size_t EditDistance(const Text& a, const Text& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The fewest letters to change, add or drop to turn `part` into some stretch
// of `text`: how far `text` is from holding `part`, for a reading of a whole
// dialog in which one phrase is looked for.
template <typename Text>
size_t EditDistanceWithin(const Text& text, const Text& part) {
    // Row j: the edits that turn the first j letters of `part` into a stretch
    // of `text` ending at the letter in hand; a stretch may begin anywhere.
    std::vector<size_t> row(part.size() + 1);
    for (size_t j = 0; j <= part.size(); ++j) row[j] = j;
    size_t best = row[part.size()];
    for (size_t i = 1; i <= text.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = 0;
        for (size_t j = 1; j <= part.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (text[i - 1] == part[j - 1] ? 0 : 1)});
            diagonal = above;
        }
        best = std::min(best, row[part.size()]);
    }
    return best;
}

}  // namespace e2e
