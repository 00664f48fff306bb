// The colour chooser window.
#pragma once

#include <vector>

#include "platform/graphics/colors.h"
#include "platform/widgets/dialog_form.h"
#include "platform/widgets/swatch_grid.h"

namespace forms {

// The colour chooser: a grid of basic colours, a locked custom-colour part, OK and Cancel.
// The grid has the keyboard focus first: the arrow keys choose in it, Tab moves on to the
// buttons, Space and Enter confirm, Escape cancels.
class TColorChooser : public TDialogForm {
 public:
  TColorChooser(TComponent* owner, TColor initial);
  const char* ClassName() const override { return "TColorChooser"; }
  static const std::vector<TColor>& BasicColors();
  // The colour OK confirms: the chosen swatch, or the initial colour.
  TColor Chosen() const { return chosen_; }
  void Select(int index);
  int Selected() const;
  // A swatch's rectangle on the screen.
  TRect SwatchRect(int index) const;

 private:
  TSwatchGrid* basic_ = nullptr;
  TColor chosen_;
};

}  // namespace forms
