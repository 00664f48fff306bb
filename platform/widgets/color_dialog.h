// The colour dialog component of a form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/graphics/colors.h"

namespace forms {

// The colour dialog component: keeps its own colour, black at first.
class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TColorDialog"; }

  TColor Color = clBlack;
  // Opens the chooser with Color selected; true and the new Color when the user confirms.
  bool Execute();
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;
  // The window system's chooser's row of custom colours, kept from one Execute to the next.
  const std::array<uint32_t, 16>& CustomColors() const { return custom_colors_; }

 private:
  std::array<uint32_t, 16> custom_colors_ = [] {
    std::array<uint32_t, 16> blank;
    blank.fill(clWhite);
    return blank;
  }();
};

}  // namespace forms
