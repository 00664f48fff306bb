#include "platform/x11/x11_fonts.h"

#include <unistd.h>

// The program draws every text in one face. Opening its file directly spares fontconfig's
// configuration and font lists, which a first match would read in and keep for good: more
// than half of the program's heap and a good part of its start-up. Any other face, and this
// one where its file is not found, is matched through fontconfig as usual, so that text
// always finds a font.

namespace forms {
namespace {

constexpr const char* kNarrowFamily = "Liberation Sans Narrow";
constexpr const char* kNarrowRegular = "LiberationSansNarrow-Regular.ttf";
constexpr const char* kNarrowBold = "LiberationSansNarrow-Bold.ttf";

const FcChar8* FcText(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

}  // namespace

TX11Fonts::TX11Fonts(Display* display, int screen, Visual* visual, Colormap colormap)
    : display_(display), screen_(screen), visual_(visual), colormap_(colormap) {}

TX11Fonts::~TX11Fonts() {
  for (auto& [key, face] : fonts_) {
    if (face.font) XftFontClose(display_, face.font);
  }
  for (auto& [key, colour] : colours_) XftColorFree(display_, visual_, colormap_, &colour);
}

std::string TX11Fonts::FamilyFor(const std::string& name) {
  // The narrow face, because "hh:mm:ss" at 27 pixels has to fit a 96-pixel label: it takes
  // 85 pixels there, the wider sans faces 107 to 121.
  if (name == kSystemFontName) return kNarrowFamily;
  return name;
}

const std::vector<std::string>& TX11Fonts::FaceFolders() {
  static const std::vector<std::string> folders = {
      "/usr/share/fonts/truetype/liberation",  // Debian and Ubuntu: fonts-liberation
      "/usr/share/fonts/liberation-narrow",    // Fedora: liberation-narrow-fonts
      "/usr/share/fonts/liberation",           // Arch: ttf-liberation
  };
  return folders;
}

std::string TX11Fonts::FaceFile(const std::string& family, bool bold,
                                const std::vector<std::string>& folders) {
  if (family != kNarrowFamily) return "";
  for (const std::string& folder : folders) {
    std::string file = folder + "/" + (bold ? kNarrowBold : kNarrowRegular);
    if (access(file.c_str(), R_OK) == 0) return file;
  }
  return "";
}

TX11Fonts::TFace& TX11Fonts::Face(const TFontRequest& wanted) {
  TFontKey key{wanted.name, wanted.height, wanted.bold};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  std::string family = FamilyFor(wanted.name);
  std::string file = FaceFile(family, wanted.bold, FaceFolders());
  XftFont* font = file.empty() ? nullptr : OpenFile(file, wanted.height);
  if (!font) font = OpenByName(family, wanted);
  TFace& face = fonts_[key];
  face.font = font;
  return face;
}

// The rendering settings are those Debian's default configuration gives the face (fc-match
// -v shows them): grey antialiasing, slight hinting by the font's own instructions, the
// default LCD filter. Xft adds what the X server tells (resolution, sub-pixel order) as it
// does for a matched font, so the glyphs come out as they would through fontconfig.
XftFont* TX11Fonts::OpenFile(const std::string& file, int height) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, FcText(file));
  FcPatternAddInteger(pattern, FC_INDEX, 0);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, double(height));
  FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
  FcPatternAddBool(pattern, FC_HINTING, FcTrue);
  FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_SLIGHT);
  FcPatternAddBool(pattern, FC_AUTOHINT, FcFalse);
  FcPatternAddInteger(pattern, FC_LCD_FILTER, FC_LCD_DEFAULT);
  FcPatternAddBool(pattern, FC_EMBOLDEN, FcFalse);
  FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcTrue);
  FcPatternAddBool(pattern, FC_VERTICAL_LAYOUT, FcFalse);
  FcPatternAddBool(pattern, FC_GLOBAL_ADVANCE, FcTrue);
  FcPatternAddBool(pattern, FC_MINSPACE, FcFalse);
  XftDefaultSubstitute(display_, screen_, pattern);
  // The font keeps the pattern; a file FreeType cannot read leaves it to us.
  XftFont* font = XftFontOpenPattern(display_, pattern);
  if (!font) FcPatternDestroy(pattern);
  return font;
}

XftFont* TX11Fonts::OpenByName(const std::string& family, const TFontRequest& wanted) {
  return XftFontOpen(display_, screen_, XFT_FAMILY, XftTypeString, family.c_str(), XFT_PIXEL_SIZE,
                     XftTypeDouble, double(wanted.height), XFT_WEIGHT, XftTypeInteger,
                     wanted.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, nullptr);
}

const XftColor* TX11Fonts::Colour(TRgb rgb) {
  uint32_t key = uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b;
  auto found = colours_.find(key);
  if (found != colours_.end()) return &found->second;
  XRenderColor value{uint16_t(rgb.r * 257), uint16_t(rgb.g * 257), uint16_t(rgb.b * 257), 0xffff};
  XftColor colour{};
  XftColorAllocValue(display_, visual_, colormap_, &value, &colour);
  return &colours_.emplace(key, colour).first->second;
}

// Xft places each glyph where the one before it ends, by its advance alone, and draws the
// glyph's image from the pen by the image's own offset: that image is the ink.
TGlyphExtent TX11Fonts::Extent(XftFont* font, FcChar32 c) {
  XGlyphInfo info{};
  XftTextExtents32(display_, font, &c, 1, &info);
  return {info.xOff, -info.x, info.width - info.x};
}

void TX11Fonts::ReadAscii(TFace& face, unsigned char c) {
  face.ascii[c] = face.font ? Extent(face.font, c) : TGlyphExtent{};
  face.known[c] = true;
}

bool TX11Fonts::Glyphs(TFace& face, std::string_view text, std::span<TGlyphExtent> glyphs) {
  if (!face.font || glyphs.size() != text.size()) return false;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  for (size_t i = 0; i < text.size();) {
    if (bytes[i] < 0x80) {
      glyphs[i] = Ascii(face, bytes[i]);
      ++i;
      continue;
    }
    FcChar32 c = 0;
    int length = FcUtf8ToUcs4(bytes + i, &c, int(text.size() - i));
    if (length <= 0) return false;
    glyphs[i] = Extent(face.font, c);
    for (int k = 1; k < length; ++k) glyphs[i + k] = {};
    i += size_t(length);
  }
  return true;
}

TTextExtent TX11Fonts::Measure(const TFontRequest& wanted, std::string_view text) {
  XftFont* font = Font(wanted);
  if (!font) return {};
  XGlyphInfo glyphs{};
  XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(text.data()),
                     static_cast<int>(text.size()), &glyphs);
  return {glyphs.xOff, font->ascent, font->descent};
}

}  // namespace forms
