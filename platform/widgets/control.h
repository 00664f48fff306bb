// The base of the controls drawn by the library inside a form.
#pragma once

#include <string>

#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/graphics/font.h"
#include "platform/widgets/description.h"
#include "platform/widgets/mouse_events.h"

namespace forms {

class TForm;

class TControl : public TComponent, public TMouseEvents {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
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
  // The control's area on its form needs painting; or only `part` of it (form coordinates).
  void Invalidate();
  void InvalidatePart(const TRect& part);

  // Input its form routes to the control, in the control's own coordinates. The defaults
  // run the handlers bound to the events.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // A left press and release over the control.
  virtual void Click();
  // A key while the control has its form's focus; false when the control has no use for it.
  virtual bool KeyDown(TKey key);
  // Whether the keyboard focus can rest on the control (Tab stops there).
  virtual bool CanFocus() const { return false; }
  bool Focused() const { return focused_; }
  void SetFocused(bool focused);

  virtual void Paint(TCanvas& canvas) = 0;
  // Whether Paint covers every pixel of the bounds: nothing under it needs painting.
  virtual bool Opaque() const { return false; }
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;

 protected:
  TRect bounds_;

 private:
  bool visible_ = true;
  bool focused_ = false;
  TForm* parent_ = nullptr;
};

// A font's parts in a description ("Font.Name" and so on), as forms and labels share them;
// false for a name it does not know.
bool ReadFontProperty(const std::string& name, const TValue& value, const TReader& reader,
                      TFont& font);

}  // namespace forms
