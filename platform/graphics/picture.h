// Pictures as controls hold them: a bitmap or an icon, decoded once.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/pixels.h"
#include "platform/graphics/colors.h"

namespace forms {

using HICON = uint32_t;

// A bitmap or an icon, decoded once. An icon also has a handle that the notification
// area accepts; the picture owns it.
class TPicture {
 public:
  TPicture();
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Reads a picture compiled into the program; throws EResourceError when it cannot.
  void LoadFromResource(const std::string& name);
  void LoadFromBytes(std::span<const unsigned char> bytes, bool is_icon, const std::string& name);
  const TPixels& Pixels() const { return *pixels_; }
  // The same pixels, to keep: each load makes new ones rather than change these.
  const TSharedPixels& SharedPixels() const { return pixels_; }
  int Width() const { return pixels_->width; }
  int Height() const { return pixels_->height; }
  HICON IconHandle() const { return icon_handle_; }

 private:
  TSharedPixels pixels_;  // never null
  HICON icon_handle_ = 0;
};

// The pixels behind an icon handle, or null for a handle that names no icon.
const TPixels* IconPixels(HICON icon);
// The same, to keep.
TSharedPixels SharedIconPixels(HICON icon);

}  // namespace forms
