// Fonts and pictures as controls hold them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/colors.h"
#include "platform/pixels.h"
#include "platform/types.h"

namespace forms {

using HICON = uint32_t;

class TFont {
 public:
  const std::string& Name() const { return name_; }
  int Height() const { return height_; }  // character height in pixels
  TColor Color() const { return color_; }
  bool Bold() const { return bold_; }
  void SetName(const std::string& name);
  void SetHeight(int height);
  void SetColor(TColor color);
  void SetBold(bool bold);
  void Assign(const TFont& other);
  TFontSpec Request() const { return {name_, height_, bold_}; }

  std::function<void()> OnChange;

 private:
  void Changed();
  std::string name_ = "MS Sans Serif";
  int height_ = 11;
  TColor color_ = clWindowText;
  bool bold_ = false;
};

// A bitmap or an icon, decoded once. An icon also has a handle that the notification
// area accepts; the picture owns it.
class TPicture {
 public:
  TPicture() = default;
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Reads a picture compiled into the program; throws EResourceError when it cannot.
  void LoadFromResource(const std::string& name);
  void LoadFromBytes(std::span<const unsigned char> bytes, bool is_icon, const std::string& name);
  const TPixels& Pixels() const { return pixels_; }
  int Width() const { return pixels_.width; }
  int Height() const { return pixels_.height; }
  bool IsIcon() const { return icon_handle_ != 0; }
  HICON IconHandle() const { return icon_handle_; }

 private:
  TPixels pixels_;
  HICON icon_handle_ = 0;
};

// The pixels behind an icon handle, or null for a handle that names no icon.
const TPixels* IconPixels(HICON icon);

}  // namespace forms
