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

}  // namespace forms
