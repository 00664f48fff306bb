#include "platform/graphics/colors.h"

#include <array>
#include <utility>

namespace forms {

namespace {

// The classic scheme: grey 3-D faces, navy selection, pale yellow tooltips.
constexpr std::array<TRgb, 25> kScheme = {{
    {192, 192, 192},  // 0 scroll bar
    {0, 128, 128},    // 1 background
    {0, 0, 128},      // 2 active caption
    {128, 128, 128},  // 3 inactive caption
    {192, 192, 192},  // 4 menu
    {255, 255, 255},  // 5 window
    {0, 0, 0},        // 6 window frame
    {0, 0, 0},        // 7 menu text
    {0, 0, 0},        // 8 window text
    {255, 255, 255},  // 9 caption text
    {192, 192, 192},  // 10 active border
    {192, 192, 192},  // 11 inactive border
    {128, 128, 128},  // 12 app workspace
    {0, 0, 128},      // 13 highlight
    {255, 255, 255},  // 14 highlight text
    {192, 192, 192},  // 15 button face
    {128, 128, 128},  // 16 button shadow
    {128, 128, 128},  // 17 grey text
    {0, 0, 0},        // 18 button text
    {192, 192, 192},  // 19 inactive caption text
    {255, 255, 255},  // 20 button highlight
    {64, 64, 64},     // 21 3-D dark shadow
    {223, 223, 223},  // 22 3-D light
    {0, 0, 0},        // 23 info text
    {255, 255, 225},  // 24 info background
}};

constexpr std::pair<std::string_view, TColor> kNames[] = {
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clYellow", clYellow},
    {"clRed", clRed},
    {"clGreen", clGreen},
    {"clLime", clLime},
    {"clBlue", clBlue},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clMaroon", clMaroon},
    {"clNavy", clNavy},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clMenuText", clMenuText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
};

}  // namespace

TRgb ColorToRgb(TColor color) {
  if (color & kSystemColorFlag) {
    unsigned index = color & 0xFF;
    return index < kScheme.size() ? kScheme[index] : TRgb{0, 0, 0};
  }
  return {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
}

std::optional<TColor> ColorFromName(std::string_view name) {
  for (const auto& [n, c] : kNames) {
    if (n == name) return c;
  }
  return std::nullopt;
}

}  // namespace forms
