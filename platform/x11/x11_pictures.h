// Server-side copies of the pictures a surface draws. A picture handed to a surface stays
// unchanged for the surface's life (or until it is forgotten), so it is uploaded once and
// found again by its address.
#pragma once

#include "platform/core/pixels.h"
#include "platform/x11/x11_pixel_format.h"

#include <X11/Xlib.h>

#include <unordered_map>

namespace forms {

struct TX11Picture {
  Pixmap pixmap = None;
  Pixmap mask = None;  // 1 where the picture paints; None when it paints everywhere
};

class TX11Pictures {
 public:
  // Pictures are made for drawables of `visual` and `depth`, written through `gc`.
  TX11Pictures(Display* display, Visual* visual, int depth, GC gc);
  ~TX11Pictures();
  TX11Pictures(const TX11Pictures&) = delete;
  TX11Pictures& operator=(const TX11Pictures&) = delete;

  const TX11Picture& Get(const TPixels& pixels);
  // Frees the server's copy of a picture that is going.
  void Forget(const TPixels& pixels);

 private:
  Pixmap UploadColours(const TPixels& pixels);
  Pixmap UploadMask(const TPixels& pixels);

  Display* display_;
  Visual* visual_;
  int depth_;
  GC gc_;
  TX11PixelFormat format_;
  std::unordered_map<const TPixels*, TX11Picture> cache_;
};

}  // namespace forms
