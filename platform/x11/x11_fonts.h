// Fonts and text colours through Xft, opened once and kept for the backend's life.
#pragma once

#include "platform/core/font_request.h"
#include "platform/core/pixels.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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
  // The file of the family's regular or bold face in the first of `folders` that has it
  // readable, or "" for a family the program does not carry the file names of.
  static std::string FaceFile(const std::string& family, bool bold,
                              const std::vector<std::string>& folders);
  // Where font packages put the faces FaceFile knows.
  static const std::vector<std::string>& FaceFolders();

 private:
  using TFontKey = std::tuple<std::string, int, bool>;

  XftFont* OpenFile(const std::string& file, int height);
  XftFont* OpenByName(const std::string& family, const TFontRequest& wanted);

  Display* display_;
  int screen_;
  Visual* visual_;
  Colormap colormap_;
  std::map<TFontKey, XftFont*> fonts_;
  std::map<uint32_t, XftColor> colours_;
};

}  // namespace forms
