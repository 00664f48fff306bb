// A push button of the library's own dialogs: pressed while the left button holds it, its
// click on release over it, Space or Enter while it has the focus.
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
  bool Pressed() const { return pressed_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Click() override;
  bool KeyDown(TKey key) override;
  bool CanFocus() const override { return Enabled; }
  void Paint(TCanvas& canvas) override;

 private:
  void SetPressed(bool pressed);
  bool held_ = false;  // the left button went down on it and is not released yet
  bool pressed_ = false;
};

}  // namespace forms
