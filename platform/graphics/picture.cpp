/*
 * Decodes pictures into shared pixel buffers and maps icon handles to the pictures that own them.
 * A load by name fetches the resource and passes its bytes on; the byte loader swaps in a new
 * buffer and registers an icon's first handle, which the destructor withdraws.
 */
#include "platform/graphics/picture.h"

#include <map>

#include "platform/core/exception.h"
#include "platform/graphics/picture_decoder.h"
#include "platform/graphics/resources.h"

namespace forms {

namespace {

std::map<HICON, const TPicture*>& IconTable() {
  static std::map<HICON, const TPicture*> table;
  return table;
}

HICON NextIconHandle() {
  static HICON next = 0x100;
  return next++;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One empty buffer serves pictures not yet loaded, so pixels_ can be dereferenced from
// construction on.
const TSharedPixels& NoPixels() {
  static const TSharedPixels none = std::make_shared<const TPixels>();
  return none;
}

}  // namespace

TPicture::TPicture() : pixels_(NoPixels()) {}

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
  TPixels pixels;
  if (!DecodePicture(bytes, pixels, error)) {
    throw EResourceError("picture '" + name + "' cannot be read: " + error);
  }
  // A new buffer leaves holders of the old one undisturbed; a failed decode throws before this,
  // keeping the old picture.
  pixels_ = std::make_shared<const TPixels>(std::move(pixels));
  if (is_icon && !icon_handle_) {
    icon_handle_ = NextIconHandle();
    // Stored as the picture, not its buffer, so lookups after a reload find the current pixels.
    IconTable()[icon_handle_] = this;
  }
}

const TPixels* IconPixels(HICON icon) {
  auto it = IconTable().find(icon);
  return it == IconTable().end() ? nullptr : &it->second->Pixels();
}

TSharedPixels SharedIconPixels(HICON icon) {
  auto it = IconTable().find(icon);
  return it == IconTable().end() ? nullptr : it->second->SharedPixels();
}

}  // namespace forms
