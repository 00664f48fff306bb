// A top-level window of the program as the core sees it: what the window list and the message
// loop ask of it. The forms of the widget library are its kind.
#pragma once

#include <string>

#include "platform/core/backend.h"
#include "platform/core/component.h"
#include "platform/core/message.h"

namespace forms {

// How a window takes part in the program's activation.
enum class TWindowRole {
  kForm,    // a form of the program: raises OnActivate when it takes the focus from another
  kDialog,  // a modal dialog of the library: takes the focus, raises nothing
  kMenu,    // a popup menu: never takes the focus; its input comes through its grab
  kTip,     // a tooltip: never takes the focus or any input
};

class TWindow : public TComponent {
 public:
  TWindow(TComponent* owner, TWindowRole role);

  HWND Handle() const { return handle_; }
  TWindowRole Role() const { return role_; }
  // Forms and dialogs take the focus, and the pointer's input on them; menus and tips never.
  bool TakesFocus() const { return role_ == TWindowRole::kForm || role_ == TWindowRole::kDialog; }
  // The state the window list keeps: on the screen, taking input, in the topmost band. Only
  // the list changes it, so what it says is what the window system was told.
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  bool Topmost() const { return topmost_; }

  // The surface, made once with the state above.
  virtual bool SurfaceCreated() const = 0;
  virtual void EnsureSurface() = 0;
  // Parts of the client area that need painting, and the painting of one.
  virtual const TRect& InvalidArea() const = 0;
  virtual void PaintArea(TCanvas& canvas, const TRect& area) = 0;

  // Input and reports the loop hands on, in screen coordinates.
  virtual void MouseInput(TMouseAction action, TMouseButton button, TPoint screen,
                          TShiftState shift) = 0;
  // True when the key was used.
  virtual bool KeyDown(TKey key) = 0;
  virtual void CloseRequested() = 0;
  virtual void PlacedBySystem(TPoint outer_top_left) = 0;
  virtual void Dispatch(TMessage& message) = 0;
  // The window took the focus while the most recently focused form was another or none.
  virtual void Activated() = 0;

  // What TApplication::CreateForm does with a new window: reads its description, takes its
  // icon for the taskbar entry when it is the main one, then runs its creation handler.
  virtual void ReadDescription(const std::string& resource_name) = 0;
  virtual const TPixels& TaskbarIcon() = 0;
  virtual void Created() = 0;
  // Whether the description asks for the window to be shown at the start, and the showing.
  virtual bool VisibleOnStart() const = 0;
  virtual void Show() = 0;

 private:
  friend class TWindowList;
  HWND handle_;
  TWindowRole role_;
  bool visible_ = false;
  bool enabled_ = true;
  bool topmost_ = false;
};

}  // namespace forms
