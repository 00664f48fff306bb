/*
 * Loads a picture from a resource, by call or through a description's Picture property, sizes the
 * box to it under AutoSize and asks for a repaint; Paint then draws it whole or as a cut copy.
 */
#include "platform/widgets/image.h"

#include <algorithm>

namespace forms {

TImage::TImage(TComponent* owner) : TControl(owner) {}

void TImage::LoadPicture(const std::string& resource_name) {
  picture_.LoadFromResource(resource_name);
  clipped_ = {};
  if (auto_size_) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  const TPixels& p = picture_.Pixels();
  if (p.Empty()) return;
  // Natural size at the box's top-left; what does not fit the box is cut off.
  if (p.width <= Width() && p.height <= Height()) {
    canvas.DrawPixels(Left(), Top(), p);
    return;
  }
  if (clipped_.Empty()) {
    // A 100 by 40 picture in a 60 by 50 box gives a 60 by 40 copy, filled row by row.
    clipped_.width = std::min(p.width, Width());
    clipped_.height = std::min(p.height, Height());
    for (int y = 0; y < clipped_.height; ++y) {
      for (int x = 0; x < clipped_.width; ++x) clipped_.argb.push_back(p.At(x, y));
    }
  }
  canvas.DrawPixels(Left(), Top(), clipped_);
}

bool TImage::ReadProperty(const std::string& name, const TValue& value, const TReader& reader) {
  if (name == "Picture") {
    LoadPicture(reader.String(value));
  } else if (name == "AutoSize") {
    auto_size_ = reader.Bool(value);
    // Picture and AutoSize may come in either order: the later one sizes the box. Without pixels
    // the box keeps its size.
    if (auto_size_ && !picture_.Pixels().Empty()) {
      SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    }
  } else {
    return TControl::ReadProperty(name, value, reader);
  }
  return true;
}

}  // namespace forms
