// GDI fonts of the program's font requests, made once and kept for the backend's life, and
// the room a text takes in them.
#pragma once

#include "platform/win32/win32_api.h"

#include <array>
#include <map>
#include <span>
#include <string_view>
#include <tuple>

#include "platform/core/font_request.h"

namespace forms {

class TWin32Fonts {
 public:
  TWin32Fonts();
  ~TWin32Fonts();
  TWin32Fonts(const TWin32Fonts&) = delete;
  TWin32Fonts& operator=(const TWin32Fonts&) = delete;

  // The system's font of the request's name; for a name the system lacks, a narrow face
  // where it has one, else what GDI maps the name to.
  HFONT Font(const TFontRequest& wanted) { return Face(wanted).font; }
  TTextExtent Measure(const TFontRequest& wanted, std::string_view text);
  // TBackend::MeasureGlyphs: each byte a character of the code page, as ExtTextOutA draws
  // it. False for a face GDI gives no ABC widths of (not TrueType).
  bool Glyphs(const TFontRequest& wanted, std::string_view text, std::span<TGlyphExtent> glyphs);

 private:
  struct TFace {
    HFONT font = nullptr;
    bool read = false;    // the table below asked for
    bool widths = false;  // and given
    std::array<TGlyphExtent, 256> glyphs{};
  };
  TFace& Face(const TFontRequest& wanted);
  void ReadGlyphs(TFace& face);

  std::map<std::tuple<std::string, int, bool>, TFace> fonts_;
  HDC measuring_;  // a memory DC to measure in
};

}  // namespace forms
