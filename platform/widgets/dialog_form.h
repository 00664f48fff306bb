// The base of the library's own modal dialogs.
#pragma once

#include <string>
#include <vector>

#include "platform/widgets/button.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label.h"

namespace forms {

// How a modal dialog was closed.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// A modal dialog built from the library's controls: OK/Cancel buttons close it with their
// result; Tab moves the focus between its controls, Space and Enter press the focused
// button (or, where the focused control has no use for them, the default one), Escape and
// a close request cancel.
class TDialogForm : public TForm {
 public:
  explicit TDialogForm(TComponent* owner);
  const char* ClassName() const override { return "TDialogForm"; }

  // Shows the dialog and runs a modal loop until a button closes it; the program's other
  // windows are disabled meanwhile, and the window that had the focus gets it back after.
  int ShowModal();
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }
  TButton* FindButton(const std::string& caption) const;

  bool KeyDown(TKey key) override;
  void CloseRequested() override;

 protected:
  TButton* AddButton(const std::string& caption, int result, bool is_default, int x, int y);
  TLabel* AddLabel(const std::string& text, int x, int y);
  static const TFontRequest& DialogFont();

 private:
  std::vector<TButton*> buttons_;
  int modal_result_ = 0;
};

}  // namespace forms
