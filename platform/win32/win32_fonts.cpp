#include "platform/win32/win32_fonts.h"

#include <cstring>

namespace forms {

namespace {

// The narrow faces the clock's labels were laid out to fit ("hh:mm:ss" at 27 pixels in a
// 96-pixel label), for a system that lacks the face the program names: GDI would put a wide
// sans in its place (Wine does), which the labels cut off. Linux's backend does the same.
constexpr const char* kNarrowFaces[] = {"Arial Narrow", "Liberation Sans Narrow"};

HFONT Make(const char* name, int height, bool bold) {
  // A negative height asks for the character height, the em size the request names.
  return CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, name);
}

// Whether GDI gave the face asked for, or put another in its place.
bool IsFace(HDC dc, HFONT font, const char* name) {
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  const bool same = GetTextFaceA(dc, LF_FACESIZE, face) > 0 && _stricmp(face, name) == 0;
  SelectObject(dc, old);
  return same;
}

}  // namespace

TWin32Fonts::TWin32Fonts() : measuring_(CreateCompatibleDC(nullptr)) {}

TWin32Fonts::~TWin32Fonts() {
  if (measuring_) DeleteDC(measuring_);
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT TWin32Fonts::Font(const TFontRequest& wanted) {
  auto key = std::make_tuple(wanted.name, wanted.height, wanted.bold);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  HFONT font = Make(wanted.name.c_str(), wanted.height, wanted.bold);
  if (font && measuring_ && !IsFace(measuring_, font, wanted.name.c_str())) {
    for (const char* narrow : kNarrowFaces) {
      HFONT other = Make(narrow, wanted.height, wanted.bold);
      if (other && IsFace(measuring_, other, narrow)) {
        DeleteObject(font);
        font = other;
        break;
      }
      if (other) DeleteObject(other);
    }
  }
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
