// An image: a picture at its natural size at the top-left of its box.
#pragma once

#include <string>

#include "platform/core/pixels.h"
#include "platform/graphics/picture.h"
#include "platform/widgets/control.h"

namespace forms {

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  const char* ClassName() const override { return "TImage"; }

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  void LoadPicture(const std::string& resource_name);

  void Paint(TCanvas& canvas) override;
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;

 private:
  TPicture picture_;
  TPixels clipped_;  // the part that fits the box, when the picture is larger
  bool auto_size_ = false;
};

}  // namespace forms
