// Text laid out on lines of a width, as labels and message boxes show it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/font_request.h"

namespace forms {

// Breaks the text at spaces into lines no wider than `width` in the font, as the display
// measures them. Runs of spaces stay inside a line and never start one; a word wider than
// the width is broken where it has to be, between characters.
std::vector<std::string> WrapText(const TFontRequest& font, const std::string& text, int width);

}  // namespace forms
