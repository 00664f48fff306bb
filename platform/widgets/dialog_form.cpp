/*
 * Runs a window as a modal dialog and reports how it was closed. Buttons, Escape and close
 * requests don't close the window themselves: they store a nonzero result, which ends the loop in
 * ShowModal, and ShowModal then hides the window. Derived dialogs add their labels and buttons
 * before that call.
 */
#include "platform/widgets/dialog_form.h"

#include "platform/core/application.h"
#include "platform/core/scope_exit.h"

namespace forms {

TDialogForm::TDialogForm(TComponent* owner) : TForm(owner, TWindowRole::kDialog) {
  SetBorderStyle(TBorderStyle::bsDialog);
  SetColor(clBtnFace);
  SetModal(true);
}

const TFontRequest& TDialogForm::DialogFont() {
  static const TFontRequest font{kSystemFontName, 13, false};
  return font;
}

TButton* TDialogForm::AddButton(const std::string& caption, int result, bool is_default, int x,
                                int y) {
  auto* b = new TButton(this);
  b->Caption = caption;
  b->ModalResult = result;
  b->Default = is_default;
  b->Font.SetName(DialogFont().name);
  b->Font.SetHeight(DialogFont().height);
  b->SetBounds(x, y, 75, 23);
  // Runs inside the modal loop, which tests modal_result_. A button with result 0 therefore leaves
  // the dialog open.
  b->OnClick = [this, result](TObject*) { modal_result_ = result; };
  InsertControl(b);
  buttons_.push_back(b);
  return b;
}

TLabel* TDialogForm::AddLabel(const std::string& text, int x, int y) {
  auto* l = new TLabel(this);
  l->Font().SetName(DialogFont().name);
  l->Font().SetHeight(DialogFont().height);
  l->Font().SetColor(clWindowText);
  l->SetColor(clBtnFace);
  l->SetBounds(x, y, 0, 0);
  InsertControl(l);
  l->SetCaption(text);
  l->Loaded();
  return l;
}

TButton* TDialogForm::FindButton(const std::string& caption) const {
  for (TButton* b : buttons_) {
    if (b->Caption == caption) return b;
  }
  return nullptr;
}

int TDialogForm::ShowModal() {
  TWindowList& wm = Application->Windows();
  TWindow* previous = wm.Focused();
  // Clears the result of an earlier run, which would otherwise end the new loop at once.
  modal_result_ = 0;
  if (!ActiveControl()) SelectNext(true);
  wm.BeginModal(this);
  {
    // Whatever ends the loop, the program's windows take input again.
    TScopeExit end([this, &wm] {
      Hide();
      wm.EndModal(this);
    });
    Show();
    // The visibility test ends the loop when something hides the dialog without a result; that
    // case returns mrCancel below.
    Application->ModalLoop([this] { return modal_result_ != 0 || !Visible(); });
  }
  // Follows the scope's end, so the dialog is hidden and the modal state lifted before the earlier
  // window is activated.
  if (previous && previous->Visible()) wm.Activate(previous);
  return modal_result_ ? modal_result_ : mrCancel;
}

// Escape and Tab are handled before the focused control sees the key, so no control can hold the
// user in the dialog.
bool TDialogForm::KeyDown(TKey key) {
  if (key == TKey::kEscape) {
    modal_result_ = mrCancel;
    return true;
  }
  if (key == TKey::kTab || key == TKey::kBackTab) return TForm::KeyDown(key);
  if (ActiveControl() && ActiveControl()->KeyDown(key)) return true;
  // What the focused control has no use for, Enter and Space confirm with the default button.
  if (key != TKey::kEnter && key != TKey::kSpace) return false;
  bool used = false;
  for (TButton* b : buttons_) {
    if (b->Default) {
      b->Click();
      used = true;
    }
  }
  return used;
}

// Replaces the form's own handling, so OnClose is not run and hiding is left to ShowModal.
void TDialogForm::CloseRequested() {
  modal_result_ = mrCancel;
}

}  // namespace forms
