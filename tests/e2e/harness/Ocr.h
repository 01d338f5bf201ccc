// Text that tesseract (a Linux program, started through Wine) reads in a
// picture, for checking what the screen shows where no other process can
// read the program's state. Pictures are scaled up 3x first: screen fonts are
// too small for it otherwise.
#pragma once

#include "Image.h"
#include "WorkFolder.h"

#include <optional>
#include <string>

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

}  // namespace e2e
