#include "platform/win32/win32_fonts.h"

namespace forms {

TWin32Fonts::TWin32Fonts() : measuring_(CreateCompatibleDC(nullptr)) {}

TWin32Fonts::~TWin32Fonts() {
  if (measuring_) DeleteDC(measuring_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT TWin32Fonts::Font(const TFontRequest& wanted) {
  auto key = std::make_tuple(wanted.name, wanted.height, wanted.bold);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  // A negative height asks for the character height, the em size the request names.
  HFONT font = CreateFontA(-wanted.height, 0, 0, 0, wanted.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wanted.name.c_str());
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts_[key] = font;
  return font;
}

TTextExtent TWin32Fonts::Measure(const TFontRequest& wanted, std::string_view text) {
  TTextExtent extent;
  if (!measuring_) return extent;
  HGDIOBJ old = SelectObject(measuring_, Font(wanted));
  TEXTMETRICA metrics{};
  if (GetTextMetricsA(measuring_, &metrics)) {
    extent.ascent = metrics.tmAscent;
    extent.descent = metrics.tmDescent;
  }
  SIZE size{};
  if (!text.empty() && GetTextExtentPoint32A(measuring_, text.data(), int(text.size()), &size)) {
    extent.width = size.cx;
  }
  SelectObject(measuring_, old);
  return extent;
}

}  // namespace forms
