// A push button of the library's own dialogs.
#pragma once

#include <string>

#include "platform/graphics/font.h"
#include "platform/widgets/control.h"

namespace forms {

class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner);
  const char* ClassName() const override { return "TButton"; }

  std::string Caption;
  int ModalResult = 0;
  bool Default = false;
  bool Enabled = true;
  TFont Font;
  void SetPressed(bool pressed);
  bool Pressed() const { return pressed_; }
  void Paint(TCanvas& canvas) override;

 private:
  bool pressed_ = false;
};

}  // namespace forms
