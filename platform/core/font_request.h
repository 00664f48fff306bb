// What the library asks of a window system's text: a font by name and size, and the room a
// text takes in it.
#pragma once

#include <string>

namespace forms {

// The font the program's windows and the library's own menus and dialogs are designed in.
inline constexpr const char* kSystemFontName = "MS Sans Serif";

// What a font asks for. `height` is the character height in pixels (the em size).
struct TFontRequest {
  std::string name = kSystemFontName;
  int height = 11;
  bool bold = false;
  friend bool operator==(const TFontRequest&, const TFontRequest&) = default;
};

struct TTextExtent {
  int width = 0;
  int ascent = 0;
  int descent = 0;
  int Height() const { return ascent + descent; }
};

// One character as a font draws it, from the pen's position: the pen then moves on by
// `advance`, and the ink covers the columns from `ink_left` to `ink_right` (exclusive), which
// may reach past the advance on either side. No ink (a space): ink_left == ink_right.
struct TGlyphExtent {
  int advance = 0;
  int ink_left = 0;
  int ink_right = 0;
  friend bool operator==(const TGlyphExtent&, const TGlyphExtent&) = default;
};

}  // namespace forms
