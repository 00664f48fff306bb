// Server-side copies of the pictures a surface draws, uploaded once and found again by the
// address of the pixels they were made from. Each copy also keeps the pixels it was made
// from: pixels refilled in place, or new ones at the address of gone ones, are uploaded anew
// rather than drawn stale. The least recently drawn copy goes when there are too many.
#pragma once

#include "platform/core/pixels.h"
#include "platform/x11/x11_pixel_format.h"

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace forms {

struct TX11Picture {
  Pixmap pixmap = None;
  Pixmap mask = None;  // 1 where the picture paints; None when it paints everywhere
};

class TX11Pictures {
 public:
  static constexpr size_t kDefaultCapacity = 32;

  // Pictures are made for drawables of `visual` and `depth`.
  TX11Pictures(Display* display, Visual* visual, int depth, size_t capacity = kDefaultCapacity);
  ~TX11Pictures();
  TX11Pictures(const TX11Pictures&) = delete;
  TX11Pictures& operator=(const TX11Pictures&) = delete;

  // The server's copy of `pixels`; valid until the next Get or Forget.
  const TX11Picture& Get(const TPixels& pixels);
  // Frees the server's copy of a picture that is going.
  void Forget(const TPixels& pixels);
  size_t Size() const { return cache_.size(); }

 private:
  struct TEntry {
    TPixels source;
    TX11Picture picture;
    uint64_t used = 0;
  };

  void Free(const TX11Picture& picture);
  void ForgetLeastRecent();
  Pixmap UploadColours(const TPixels& pixels);
  Pixmap UploadMask(const TPixels& pixels);

  Display* display_;
  Visual* visual_;
  int depth_;
  size_t capacity_;
  // Our own, never clipped: a GC that draws has the clip of whatever it drew last, and an
  // upload through it would fill only that part of the new pixmap.
  GC gc_ = nullptr;
  TX11PixelFormat format_;
  uint64_t clock_ = 0;
  std::unordered_map<const TPixels*, TEntry> cache_;
};

}  // namespace forms
