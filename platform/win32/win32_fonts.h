// GDI fonts of the program's font requests, made once and kept for the backend's life, and
// the room a text takes in them.
#pragma once

#include "platform/win32/win32_api.h"

#include <map>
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
  HFONT Font(const TFontRequest& wanted);
  TTextExtent Measure(const TFontRequest& wanted, std::string_view text);

 private:
  std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
  HDC measuring_;  // a memory DC to measure in
};

}  // namespace forms
