// A tooltip: a line of text in a small pale box that never takes the focus.
#pragma once

#include <string>

#include "platform/widgets/form.h"

namespace forms {

class TTipWindow : public TForm {
 public:
  explicit TTipWindow(TComponent* owner);
  const char* ClassName() const override { return "TTipWindow"; }

  const std::string& Text() const { return text_; }
  // Sizes the window to the text.
  void SetText(const std::string& text);
  // Shows it below the pointer, kept on the screen; where that runs off the bottom, above
  // the area the pointer rests on instead, never under the pointer, whose leaving that
  // area takes the tip down again.
  void ShowAt(TPoint pointer, const TRect& resting_on);

 private:
  class TView;
  TView* view_;
  std::string text_;
};

}  // namespace forms
