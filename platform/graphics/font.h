// A control's font: what it asks the display for, and its colour.
#pragma once

#include <functional>
#include <string>

#include "platform/core/font_request.h"
#include "platform/graphics/colors.h"

namespace forms {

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
  TFontRequest Request() const { return {name_, height_, bold_}; }

  std::function<void()> OnChange;

 private:
  void Changed();
  std::string name_ = kSystemFontName;
  int height_ = 11;
  TColor color_ = clWindowText;
  bool bold_ = false;
};

}  // namespace forms
