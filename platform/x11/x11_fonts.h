// Fonts and text colours through Xft, opened once and kept for the backend's life.
#pragma once

#include "platform/core/font_request.h"
#include "platform/core/pixels.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <span>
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

  // A font opened, with what is known of its characters.
  struct TFace {
    XftFont* font = nullptr;  // null only when fontconfig has no font at all
    // The ASCII characters' extents, each asked of Xft the first time it is needed: a tick
    // looks its digits up here.
    std::array<TGlyphExtent, 128> ascii{};
    std::bitset<128> known;
  };

  // Null only when fontconfig has no font at all.
  XftFont* Font(const TFontRequest& wanted) { return Face(wanted).font; }
  TFace& Face(const TFontRequest& wanted);
  const XftColor* Colour(TRgb rgb);
  TTextExtent Measure(const TFontRequest& wanted, std::string_view text);
  // TBackend::MeasureGlyphs in the face: false for a text that is not UTF-8.
  bool Glyphs(TFace& face, std::string_view text, std::span<TGlyphExtent> glyphs);
  // One ASCII character's extent.
  const TGlyphExtent& Ascii(TFace& face, unsigned char c) {
    if (!face.known[c]) ReadAscii(face, c);
    return face.ascii[c];
  }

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

  void ReadAscii(TFace& face, unsigned char c);
  TGlyphExtent Extent(XftFont* font, FcChar32 c);
  XftFont* OpenFile(const std::string& file, int height);
  XftFont* OpenByName(const std::string& family, const TFontRequest& wanted);

  Display* display_;
  int screen_;
  Visual* visual_;
  Colormap colormap_;
  std::map<TFontKey, TFace> fonts_;
  std::map<uint32_t, XftColor> colours_;
};

}  // namespace forms
