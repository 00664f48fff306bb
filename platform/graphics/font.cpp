/*
 * Changes a font's attributes and reports it through OnChange; a setter given the value already
 * held stays silent.
 */
#include "platform/graphics/font.h"

namespace forms {

void TFont::SetName(const std::string& name) {
  if (name_ == name) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height_ == height) return;
  height_ = height;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

void TFont::SetBold(bool bold) {
  if (bold_ == bold) return;
  bold_ = bold;
  Changed();
}

void TFont::Assign(const TFont& other) {
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  bold_ = other.bold_;
  // Fires once for all four copied fields, even when none differs.
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

}  // namespace forms
