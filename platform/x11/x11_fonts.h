// Fonts and text colours through Xft, opened once and kept for the backend's life.
#pragma once

#include "platform/core/types.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace forms {

class TX11Fonts {
 public:
  TX11Fonts(Display* display, int screen, Visual* visual, Colormap colormap);
  ~TX11Fonts();
  TX11Fonts(const TX11Fonts&) = delete;
  TX11Fonts& operator=(const TX11Fonts&) = delete;

  // Null only when fontconfig has no font at all.
  XftFont* Font(const TFontRequest& wanted);
  const XftColor* Colour(TRgb rgb);
  TTextExtent Measure(const TFontRequest& wanted, std::string_view text);

  // The fontconfig family that stands in for a font name of the program.
  static std::string FamilyFor(const std::string& name);

 private:
  using TFontKey = std::tuple<std::string, int, bool>;

  Display* display_;
  int screen_;
  Visual* visual_;
  Colormap colormap_;
  std::map<TFontKey, XftFont*> fonts_;
  std::map<uint32_t, XftColor> colours_;
};

}  // namespace forms
