// The window of a message box.
#pragma once

#include <string>

#include "platform/widgets/dialog_form.h"

namespace forms {

// A message box: icon, text lines and buttons, centred on the screen.
class TMessageForm : public TDialogForm {
 public:
  TMessageForm(TComponent* owner, const std::string& text, const std::string& caption,
               bool stop_icon, bool with_cancel);
  const char* ClassName() const override { return "TMessageForm"; }
  const std::string& Text() const { return text_; }
  bool HasStopIcon() const { return stop_icon_; }

 private:
  std::string text_;
  bool stop_icon_;
};

}  // namespace forms
