/*
 * Notifies a font's owner of changes and decodes picture bytes into pixels, giving icons a numeric
 * handle. Loading by name ends in the byte loader, which registers an icon's pixels in one table
 * for the whole program; the destructor removes the entry, so a handle resolves only while its
 * picture lives.
 */
#include "platform/graphics.h"

#include <map>

#include "platform/exception.h"
#include "platform/picture.h"
#include "platform/resources.h"

namespace forms {

namespace {

std::map<HICON, const TPixels*>& IconTable() {
  static std::map<HICON, const TPixels*> table;
  return table;
}

HICON NextIconHandle() {
  // Counts up from 0x100 (256, then 257), so 0 stays free to mean no icon.
  static HICON next = 0x100;
  return next++;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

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
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

TPicture::~TPicture() {
  if (icon_handle_) IconTable().erase(icon_handle_);
}

void TPicture::LoadFromResource(const std::string& name) {
  auto bytes = FindResource(name);
  if (bytes.empty()) throw EResourceError("picture '" + name + "' is not in the program");
  LoadFromBytes(bytes, EndsWith(name, ".ico"), name);
}

void TPicture::LoadFromBytes(std::span<const unsigned char> bytes, bool is_icon,
                             const std::string& name) {
  std::string error;
  // Decoding into a local keeps the old picture when the bytes are bad and the load throws.
  TPixels pixels;
  if (!DecodePicture(bytes, pixels, error)) {
    throw EResourceError("picture '" + name + "' cannot be read: " + error);
  }
  pixels_ = std::move(pixels);
  // A reload keeps its handle: the table points at the member pixels_, whose address outlasts its
  // contents.
  if (is_icon && !icon_handle_) {
    icon_handle_ = NextIconHandle();
    IconTable()[icon_handle_] = &pixels_;
  }
}

const TPixels* IconPixels(HICON icon) {
  auto it = IconTable().find(icon);
  return it == IconTable().end() ? nullptr : it->second;
}

}  // namespace forms
