// Top-level windows: forms built from descriptions, and the library's own dialogs and menus.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/core/message.h"
#include "platform/core/window.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/widgets/control.h"
#include "platform/widgets/description.h"

namespace forms {

class TPopupMenu;

enum class TBorderStyle { bsNone, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };

class TForm : public TWindow, public TMouseEvents {
 public:
  explicit TForm(TComponent* owner, TWindowRole role = TWindowRole::kForm);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  // Outer position and size on the screen; with no border the client area is the window.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return SaturatingAdd(client_width_, FrameWidth()); }
  int Height() const { return SaturatingAdd(client_height_, FrameHeight()); }
  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetClientSize(int width, int height);
  // Where the client area's top-left is on the screen.
  TPoint ClientOrigin() const;
  // What the window system is told of the window's place and size.
  TPlacement Placement() const;

  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  void SetPosition(TPosition p) { position_ = p; }
  TPicture& Icon() { return icon_; }

  // Visible() is as the window system shows it; VisibleOnStart is the description's wish.
  bool VisibleOnStart() const override { return visible_on_start_; }
  void SetVisible(bool visible);
  void Show() override;
  void Hide();
  // Shows the window if needed and brings it to the front, where it takes the focus.
  void BringToFront();

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;
  TNotifyEvent OnClose;

  // Controls in stacking order, bottom first.
  const std::vector<TControl*>& Controls() const { return controls_; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The topmost visible control under a client point, or null for the bare form.
  TControl* ControlAt(int x, int y) const;

  // Parts of the client area that need painting. They are kept apart (a few at most), and
  // each is painted from the topmost opaque control that covers it.
  void Invalidate();
  void InvalidateRect(const TRect& r);
  // What of `r`, a part of `control`, no opaque control above it hides (as far as the
  // remainder is a rectangle): the part its change shows in.
  TRect UncoveredPart(const TControl* control, TRect r) const;
  const TRect& InvalidArea() const override { return invalid_; }
  void PaintArea(TCanvas& canvas, const TRect& area) override;

  // Window messages the form handles, by number.
  void HandleMessage(uint32_t msg, std::function<void(TMessage&)> handler);
  void Dispatch(TMessage& message) override;

  // Builds the form from its description: creates its components and binds their events.
  void ReadDescription(const std::string& resource_name) override;
  void ReadDescription(const TDescription& description, const std::string& source);
  const THandlerTable& Handlers() const { return handlers_; }

  // The surface, made with the state the window list keeps (TWindow).
  bool SurfaceCreated() const override { return surface_created_; }
  void EnsureSurface() override;
  bool Modal() const { return modal_; }
  void SetModal(bool modal) { modal_ = modal; }
  // The frame a dialog-style border adds around the client area.
  TRect Frame() const;
  // The window manager moved the window.
  void PlacedBySystem(TPoint outer_top_left) override;

  // Pointer input on the window, in screen coordinates: hit-tested against the controls
  // (or the one that captured the pointer with a left press) and routed to it, or to the
  // form's own handlers over the bare client area. A left press and release over the same
  // control is its click.
  void MouseInput(TMouseAction action, TMouseButton button, TPoint screen,
                  TShiftState shift) override;
  // The form's own input over its bare client area; the defaults run the bound handlers.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();

  // Keys while the window has the focus: Tab moves the focus between the controls that take
  // it, the focused control gets the rest.
  bool KeyDown(TKey key) override;
  TControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TControl* control);
  // Moves the focus to the next (or previous) control that takes it.
  void SelectNext(bool forward);
  // The window manager asks to close the window: OnClose runs, or without one the form
  // merely hides.
  void CloseRequested() override;

  // TWindow: OnActivate, the icon for the taskbar entry, OnCreate.
  void Activated() override;
  const TPixels& TaskbarIcon() override { return icon_.Pixels(); }
  void Created() override;

  // Binds a field of the form class to the component of that name in the description.
  template <typename T>
  void Field(const std::string& name, T*& field);

 protected:
  template <typename Self>
  void Publish(const std::string& name, void (Self::*method)(TObject*));
  template <typename Self>
  void Publish(const std::string& name,
               void (Self::*method)(TObject*, TMouseButton, TShiftState, int, int));
  template <typename Self>
  void Publish(const std::string& name, void (Self::*method)(TObject*, TShiftState, int, int));

 private:
  int FrameWidth() const;
  int FrameHeight() const;
  void ApplyBounds();
  bool ReadFormProperty(const std::string& name, const TValue& value, const TReader& reader);
  void ReadChildren(const TDescription& d, const TReader& reader, TComponent* parent_item);

  int left_ = 0, top_ = 0, client_width_ = 0, client_height_ = 0;
  TBorderStyle border_style_ = TBorderStyle::bsNone;
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  TPosition position_ = TPosition::poDesigned;
  TPicture icon_;
  bool visible_on_start_ = false;
  bool modal_ = false;
  bool shown_before_ = false;
  bool surface_created_ = false;
  std::vector<TControl*> controls_;
  TControl* active_control_ = nullptr;
  // Where the left press of a click began: a control, or the bare form.
  struct TPress {
    bool held = false;
    TControl* control = nullptr;
  } press_;
  TRect invalid_;               // the union of `dirty_`
  std::vector<TRect> dirty_;    // kept in their capacity from paint to paint
  std::vector<char> to_paint_;  // by control, while painting
  std::map<uint32_t, std::function<void(TMessage&)>> message_handlers_;
  THandlerTable handlers_;
  std::map<std::string, std::function<bool(TComponent*)>> fields_;
  std::string popup_menu_name_;
};

// A point in the coordinates of a control or form, on the screen.
TPoint ClientToScreen(TObject* sender, TPoint p);

template <typename T>
void TForm::Field(const std::string& name, T*& field) {
  fields_[name] = [&field](TComponent* c) {
    field = dynamic_cast<T*>(c);
    return field != nullptr;
  };
}

template <typename Self>
void TForm::Publish(const std::string& name, void (Self::*method)(TObject*)) {
  Self* self = static_cast<Self*>(this);
  handlers_.Add(name, TNotifyEvent([self, method](TObject* s) { (self->*method)(s); }));
}

template <typename Self>
void TForm::Publish(const std::string& name,
                    void (Self::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
  Self* self = static_cast<Self*>(this);
  handlers_.Add(name, TMouseEvent([self, method](TObject* s, TMouseButton b, TShiftState sh, int x,
                                                 int y) { (self->*method)(s, b, sh, x, y); }));
}

template <typename Self>
void TForm::Publish(const std::string& name,
                    void (Self::*method)(TObject*, TShiftState, int, int)) {
  Self* self = static_cast<Self*>(this);
  handlers_.Add(name, TMouseMoveEvent([self, method](TObject* s, TShiftState sh, int x, int y) {
                  (self->*method)(s, sh, x, y);
                }));
}

}  // namespace forms
