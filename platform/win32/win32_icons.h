// Native icons of the program's pictures: the windows' icons and the notification area's.
// Each picture becomes an icon once, kept until the backend goes, so an animated tray icon
// makes nothing new at each frame.
#pragma once

#include "platform/win32/win32_api.h"

#include <utility>
#include <vector>

#include "platform/core/pixels.h"

namespace forms {

class TWin32Icons {
 public:
  TWin32Icons() = default;
  ~TWin32Icons();
  TWin32Icons(const TWin32Icons&) = delete;
  TWin32Icons& operator=(const TWin32Icons&) = delete;

  // Null for an empty picture, or when the system cannot make it.
  HICON Get(const TPixels& pixels);

 private:
  std::vector<std::pair<TPixels, HICON>> icons_;  // a few pictures: found by their pixels
};

// The icon of the picture: its colours with an alpha channel, and a mask that leaves out
// the pixels of alpha 0 for systems that draw icons without alpha.
HICON MakeIcon(const TPixels& pixels);

}  // namespace forms
