#include "platform/x11/x11_fonts.h"

namespace forms {

TX11Fonts::TX11Fonts(Display* display, int screen, Visual* visual, Colormap colormap)
    : display_(display), screen_(screen), visual_(visual), colormap_(colormap) {}

TX11Fonts::~TX11Fonts() {
  for (auto& [key, font] : fonts_) {
    if (font) XftFontClose(display_, font);
  }
  for (auto& [key, colour] : colours_) XftColorFree(display_, visual_, colormap_, &colour);
}

std::string TX11Fonts::FamilyFor(const std::string& name) {
  // The narrow face, because "hh:mm:ss" at 27 pixels has to fit a 96-pixel label: it takes
  // 85 pixels there, the wider sans faces 107 to 121.
  if (name == kSystemFontName) return "Liberation Sans Narrow";
  return name;
}

XftFont* TX11Fonts::Font(const TFontRequest& wanted) {
  TFontKey key{wanted.name, wanted.height, wanted.bold};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  std::string family = FamilyFor(wanted.name);
  XftFont* font =
      XftFontOpen(display_, screen_, XFT_FAMILY, XftTypeString, family.c_str(), XFT_PIXEL_SIZE,
                  XftTypeDouble, double(wanted.height), XFT_WEIGHT, XftTypeInteger,
                  wanted.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, nullptr);
  fonts_.emplace(key, font);
  return font;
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

TTextExtent TX11Fonts::Measure(const TFontRequest& wanted, std::string_view text) {
  XftFont* font = Font(wanted);
  if (!font) return {};
  XGlyphInfo glyphs{};
  XftTextExtentsUtf8(display_, font, reinterpret_cast<const FcChar8*>(text.data()),
                     static_cast<int>(text.size()), &glyphs);
  return {glyphs.xOff, font->ascent, font->descent};
}

}  // namespace forms
