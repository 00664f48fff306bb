// Controls drawn by the library inside a form: labels, images and push buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/colors.h"
#include "platform/component.h"
#include "platform/description.h"
#include "platform/graphics.h"

namespace forms {

class TForm;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  const char* ClassName() const override { return "TControl"; }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  const TRect& BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The form the control is placed on, or null.
  TForm* Parent() const { return parent_; }
  virtual void SetParent(TForm* form);
  // The control's area on its form needs painting.
  void Invalidate();

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  virtual void Paint(TCanvas& canvas) = 0;
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;

 protected:
  TRect bounds_;

 private:
  bool visible_ = true;
  TForm* parent_ = nullptr;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  const char* ClassName() const override { return "TLabel"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  // The lines the caption is shown on, after wrapping.
  std::vector<std::string> Lines() const;

  void Paint(TCanvas& canvas) override;
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;
  void Loaded() override;
  void SetParent(TForm* form) override;

 private:
  void AdjustSize();
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  bool auto_size_ = true;
  bool word_wrap_ = false;
  bool loading_ = true;
  bool parent_font_ = true;
};

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  const char* ClassName() const override { return "TImage"; }

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  void LoadPicture(const std::string& resource_name);

  void Paint(TCanvas& canvas) override;
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;

 private:
  TPicture picture_;
  TPixels clipped_;  // the part that fits the box, when the picture is larger
  bool auto_size_ = false;
};

// A push button of the library's own dialogs.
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

// Description properties that forms and controls share: the click and mouse events, and a
// font's parts ("Font.Name" and so on). Each returns false for a name it does not know.
bool ReadMouseEvents(const std::string& name, const TValue& value, const TReader& reader,
                     TNotifyEvent& on_click, TMouseEvent& on_down, TMouseMoveEvent& on_move,
                     TMouseEvent& on_up);
bool ReadFontProperty(const std::string& name, const TValue& value, const TReader& reader,
                      TFont& font);

// A one-pixel outline just inside the rectangle.
void FrameRect(TCanvas& canvas, const TRect& r, TRgb colour);
// Raised (or sunken) three-dimensional edge, as buttons and panels draw it.
void Draw3DFrame(TCanvas& canvas, const TRect& r, bool raised);

// The extent of a text in a font, as the display measures it.
TTextExtent MeasureText(const TFontSpec& font, std::string_view text);

}  // namespace forms
