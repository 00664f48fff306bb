/*
 * Answers each request for a picture from a cache keyed by the address of its pixels, and uploads
 * to the server only on a miss. Get compares the stored pixels with the ones passed in, makes room
 * if the cache is full, then has the colours and the mask uploaded and stores both with a fresh
 * clock tick. The cache owns its pixmaps: TX11Picture frees nothing itself, so an entry goes
 * through Free before it is erased. The display must stay open until the destructor has run.
 */
#include "platform/x11/x11_pictures.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace forms {

// The capacity is at least 1 because ForgetLeastRecent needs an entry to evict: with 0, the first
// Get would look for the oldest one in an empty cache.
TX11Pictures::TX11Pictures(Display* display, Visual* visual, int depth, size_t capacity)
    : display_(display),
      visual_(visual),
      depth_(depth),
      capacity_(std::max<size_t>(capacity, 1)),
      format_(visual, depth) {}

TX11Pictures::~TX11Pictures() {
  for (auto& [pixels, entry] : cache_) Free(entry.picture);
  if (gc_) XFreeGC(display_, gc_);
}

void TX11Pictures::Free(const TX11Picture& picture) {
  XFreePixmap(display_, picture.pixmap);
  if (picture.mask != None) XFreePixmap(display_, picture.mask);
}

void TX11Pictures::Forget(const TPixels& pixels) {
  auto found = cache_.find(&pixels);
  if (found == cache_.end()) return;
  Free(found->second.picture);
  cache_.erase(found);
}

void TX11Pictures::ForgetLeastRecent() {
  auto oldest = std::min_element(cache_.begin(), cache_.end(), [](const auto& a, const auto& b) {
    return a.second.used < b.second.used;
  });
  Free(oldest->second.picture);
  cache_.erase(oldest);
}

const TX11Picture& TX11Pictures::Get(const TPixels& pixels) {
  static const TX11Picture kNothing;
  if (pixels.Empty()) return kNothing;  // the server makes no pixmap of no pixels
  auto found = cache_.find(&pixels);
  if (found != cache_.end()) {
    if (found->second.source == pixels) {
      found->second.used = ++clock_;
      return found->second.picture;
    }
    Free(found->second.picture);  // other pixels now live at that address
    cache_.erase(found);
  }
  // Making room comes after a stale entry was dropped, so replacing a picture evicts no other, and
  // before the insert, so the cache never outgrows its capacity.
  if (cache_.size() >= capacity_) ForgetLeastRecent();
  TEntry entry{pixels, {UploadColours(pixels), UploadMask(pixels)}, ++clock_};
  return cache_.emplace(&pixels, std::move(entry)).first->second.picture;
}

Pixmap TX11Pictures::UploadColours(const TPixels& pixels) {
  Pixmap pixmap =
      XCreatePixmap(display_, DefaultRootWindow(display_), pixels.width, pixels.height, depth_);
  // A GC can only be made from a drawable, so the first upload creates it; it serves later pixmaps
  // because they share the same root and depth.
  if (!gc_) {
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, pixmap, GCGraphicsExposures, &values);
  }
  // XDestroyImage frees the data with free(), so it must come from malloc().
  char* data = static_cast<char*>(std::malloc(size_t(pixels.width) * pixels.height * 4));
  // With 0 bytes per line Xlib works out the row length itself, padded to 32 bits. Four bytes a
  // pixel is enough for that: 3 pixels of 16 bits take 6 bytes, padded to 8, of the 12 allocated.
  XImage* image = data ? XCreateImage(display_, visual_, depth_, ZPixmap, 0, data, pixels.width,
                                      pixels.height, 32, 0)
                       : nullptr;
  if (!image) {
    std::free(data);
    return pixmap;  // out of memory: the picture shows as whatever the pixmap holds
  }
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      XPutPixel(image, x, y, format_.Pixel(pixels.At(x, y)));
    }
  }
  XPutImage(display_, pixmap, gc_, image, 0, 0, 0, 0, pixels.width, pixels.height);
  XDestroyImage(image);
  return pixmap;
}

Pixmap TX11Pictures::UploadMask(const TPixels& pixels) {
  // Bitmap data: rows of whole bytes, the leftmost pixel in the lowest bit.
  const int stride = (pixels.width + 7) / 8;
  std::vector<char> bits(size_t(stride) * pixels.height, 0);
  bool any_clear = false;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if (pixels.OpaqueAt(x, y)) {
        // For a picture 10 wide the stride is 2; the pixel at x = 10 - 2 = 8 is the lowest bit of
        // the second byte in its row.
        bits[size_t(y) * stride + x / 8] |= char(1 << (x % 8));
      } else {
        any_clear = true;
      }
    }
  }
  if (!any_clear) return None;
  return XCreateBitmapFromData(display_, DefaultRootWindow(display_), bits.data(), pixels.width,
                               pixels.height);
}

}  // namespace forms
