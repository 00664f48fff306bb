// The colour dialog component of a form.
#pragma once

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
};

}  // namespace forms
