// The colour chooser window.
#pragma once

#include <vector>

#include "platform/graphics/colors.h"
#include "platform/widgets/dialog_form.h"

namespace forms {

// The colour chooser: a grid of basic colours, a locked custom-colour part, OK and Cancel.
class TColorChooser : public TDialogForm {
 public:
  TColorChooser(TComponent* owner, TColor initial);
  const char* ClassName() const override { return "TColorChooser"; }
  static const std::vector<TColor>& BasicColors();
  // The colour OK confirms: the chosen swatch, or the initial colour.
  TColor Chosen() const { return chosen_; }
  void Select(int index);
  int Selected() const { return selected_; }
  // A swatch's rectangle on the screen.
  TRect SwatchRect(int index) const;

 private:
  std::vector<TControl*> swatches_;
  TColor chosen_;
  int selected_ = -1;
};

}  // namespace forms
