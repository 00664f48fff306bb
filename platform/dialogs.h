// The library's own modal dialogs: the base they share, message boxes and the colour chooser.
#pragma once

#include <string>
#include <vector>

#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/form.h"

namespace forms {

// A modal dialog built from the library's controls: OK/Cancel buttons close it with their
// result, Enter presses the default button, Escape and a close request cancel.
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

  void KeyDown(TKey key) override;
  void CloseRequested() override;

 protected:
  TButton* AddButton(const std::string& caption, int result, bool is_default, int x, int y);
  TLabel* AddLabel(const std::string& text, int x, int y);
  static const TFontSpec& DialogFont();

 private:
  std::vector<TButton*> buttons_;
  int modal_result_ = 0;
};

// A message box: icon, text lines and buttons, centred on the screen.
class TMessageForm : public TDialogForm {
 public:
  TMessageForm(TComponent* owner, const std::string& text, const std::string& caption,
               uint32_t flags);
  const char* ClassName() const override { return "TMessageForm"; }
  const std::string& Text() const { return text_; }
  bool HasStopIcon() const { return stop_icon_; }

 private:
  std::string text_;
  bool stop_icon_;
};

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

// The colour dialog component: keeps its own colour, black at first.
class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
  const char* ClassName() const override { return "TColorDialog"; }

  TColor Color = clBlack;
  bool PreventFullOpen = false;
  // Opens the chooser with Color selected; true and the new Color when the user confirms.
  bool Execute();
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;
};

}  // namespace forms
