/*
 * Implements a window that hosts controls: it keeps position and client size, passes changes to
 * the backend once a surface exists, and routes mouse and key input to its controls. The position
 * is that of the outer frame while the stored size is the client area's, so outer sizes are
 * derived by adding the frame. Showing, stacking and mouse capture go through the application's
 * window list, where a form is registered from construction to destruction.
 */
#include "platform/widgets/form.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/screen.h"

namespace forms {

// Uses the window list at once, so Application must exist before the first form is made.
TForm::TForm(TComponent* owner, TWindowRole role) : TWindow(owner, role) {
  Application->Windows().Register(this);
}

TForm::~TForm() {
  // Controls tell their form when they go, so they go while it is still whole.
  DestroyComponents();
  // A form may be destroyed after the application object has gone; there is then no list or
  // backend left to tell.
  if (Application) {
    Application->Windows().Unregister(this);
    if (surface_created_) Application->Backend().DestroySurface(Handle());
  }
}

// Holds edge thicknesses, not a position. A borderless form has none; the other styles share the
// backend's dialog frame.
TRect TForm::Frame() const {
  if (border_style_ == TBorderStyle::bsNone) return {};
  return Application->Backend().DialogFrame();
}

int TForm::FrameWidth() const {
  TRect f = Frame();
  return SaturatingAdd(f.left, f.right);
}

int TForm::FrameHeight() const {
  TRect f = Frame();
  return SaturatingAdd(f.top, f.bottom);
}

TPoint TForm::ClientOrigin() const {
  TRect f = Frame();
  return {SaturatingAdd(left_, f.left), SaturatingAdd(top_, f.top)};
}

// Pairs the outer top-left corner with the client size, without the frame.
TPlacement TForm::Placement() const {
  return {{left_, top_}, {client_width_, client_height_}};
}

void TForm::SetLeft(int left) {
  if (left_ == left) return;
  left_ = left;
  ApplyBounds();
}

void TForm::SetTop(int top) {
  if (top_ == top) return;
  top_ = top;
  ApplyBounds();
}

// Takes the outer width. With frame edges of 3 and 3, a width of 200 gives a client width of 194.
void TForm::SetWidth(int width) {
  SetClientSize(SaturatingSub(width, FrameWidth()), client_height_);
}

void TForm::SetHeight(int height) {
  SetClientSize(client_width_, SaturatingSub(height, FrameHeight()));
}

void TForm::SetClientSize(int width, int height) {
  // A size smaller than the frame comes in negative and becomes an empty client area.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == client_width_ && height == client_height_) return;
  client_width_ = width;
  client_height_ = height;
  Invalidate();
  ApplyBounds();
}

// Before the surface exists the new values are only stored; EnsureSurface passes them on when it
// creates it.
void TForm::ApplyBounds() {
  if (surface_created_) {
    Application->Backend().PlaceSurface(Handle(), Placement());
  }
}

// Records a position the system has already applied, so it skips ApplyBounds, which would send the
// same move back.
void TForm::PlacedBySystem(TPoint outer_top_left) {
  left_ = outer_top_left.x;
  top_ = outer_top_left.y;
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (border_style_ == style) return;
  border_style_ = style;
  ApplyBounds();
}

void TForm::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  if (surface_created_) Application->Backend().SetSurfaceTitle(Handle(), caption);
}

void TForm::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Invalidate();
}

void TForm::EnsureSurface() {
  if (surface_created_) return;
  TSurfaceParams p;
  // A tip stands where a menu does: above everything, out of the window manager's hands.
  p.kind = !TakesFocus()                             ? TSurfaceKind::kMenu
           : border_style_ == TBorderStyle::bsDialog ? TSurfaceKind::kDialog
                                                     : TSurfaceKind::kPopup;
  p.title = caption_;
  p.placement = Placement();
  p.owner = TApplication::kApplicationHandle;
  p.icon = icon_.Pixels().Empty() ? nullptr : &icon_.Pixels();
  p.modal = modal_;
  Application->Backend().CreateSurface(Handle(), p);
  // Set only after creation succeeds: if CreateSurface throws, the destructor won't try to destroy
  // a surface.
  surface_created_ = true;
  if (Topmost()) Application->Backend().SetSurfaceAbove(Handle(), true);
  Invalidate();
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    Show();
  } else {
    Hide();
  }
}

void TForm::Show() {
  if (Visible()) {
    BringToFront();
    return;
  }
  // Centres only on the first showing, so a window moved since then reappears where it was. The
  // fields are set directly to place the surface once rather than once per axis.
  if (!shown_before_ && position_ == TPosition::poScreenCenter) {
    TRect primary = Screen->PrimaryMonitor();
    left_ = primary.left + std::max(0, SaturatingSub(primary.Width(), Width()) / 2);
    top_ = primary.top + std::max(0, SaturatingSub(primary.Height(), Height()) / 2);
    ApplyBounds();
  }
  shown_before_ = true;
  Application->Windows().Show(this, TakesFocus());
}

void TForm::Hide() {
  Application->Windows().Hide(this);
}

void TForm::BringToFront() {
  Application->Windows().BringToFront(this);
}

void TForm::InsertControl(TControl* control) {
  // The list order is both the stacking order, with the last control on top, and the order in
  // which Tab visits them.
  controls_.push_back(control);
  control->SetParent(this);
}

// Also runs from the control's destructor, so it only compares the pointer and calls nothing on
// the control. The focus is cleared directly for that reason, not through SetActiveControl.
void TForm::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (active_control_ == control) active_control_ = nullptr;
  if (press_.control == control) press_ = {};
  if (Application && Application->Windows().CaptureControl() == control) {
    Application->Windows().ReleaseCapture();
  }
}

TControl* TForm::ControlAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= client_width_ || y >= client_height_) return nullptr;
  // Searches from the last inserted control, so the topmost of several overlapping ones gets the
  // input.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(x, y)) return *it;
  }
  return nullptr;
}

void TForm::Invalidate() {
  InvalidateRect(TRect::FromSize(0, 0, client_width_, client_height_));
}

void TForm::HandleMessage(uint32_t msg, std::function<void(TMessage&)> handler) {
  // One handler per message number: a later registration replaces the earlier one.
  message_handlers_[msg] = std::move(handler);
}

void TForm::Dispatch(TMessage& message) {
  auto it = message_handlers_.find(message.msg);
  if (it != message_handlers_.end()) it->second(message);
}

void TForm::MouseInput(TMouseAction action, TMouseButton button, TPoint screen, TShiftState shift) {
  TWindowList& wm = Application->Windows();
  TPoint origin = ClientOrigin();
  // A window far off the screen, or a frame a peer made up, must not overflow the sums.
  int cx = SaturatingSub(screen.x, origin.x);
  int cy = SaturatingSub(screen.y, origin.y);
  // While this form has the capture, input stays with the control that was pressed, even outside
  // its bounds. A null capture control means the press fell on the form itself, which then gets
  // the input even over a control.
  TControl* target =
      wm.CaptureForm() == this ? static_cast<TControl*>(wm.CaptureControl()) : ControlAt(cx, cy);
  // Controls take coordinates from their own corner. With the client origin at 100 and a control
  // at Left 30, screen x 142 gives cx 42 and x 12.
  int x = target ? SaturatingSub(cx, target->Left()) : cx;
  int y = target ? SaturatingSub(cy, target->Top()) : cy;
  const bool left = button == TMouseButton::mbLeft;
  switch (action) {
    case TMouseAction::kPress:
      if (left) {
        // Capture and press are recorded before the handler runs, so if it removes the control,
        // RemoveControl finds and clears both.
        wm.SetCapture(this, target);
        press_ = {true, target};
      }
      target ? target->MouseDown(button, shift, x, y) : MouseDown(button, shift, x, y);
      break;
    case TMouseAction::kMove:
      target ? target->MouseMove(shift, x, y) : MouseMove(shift, x, y);
      break;
    case TMouseAction::kRelease: {
      bool inside = target ? target->BoundsRect().Contains(cx, cy)
                           : TRect::FromSize(0, 0, client_width_, client_height_).Contains(cx, cy);
      // Worked out before press_ is reset below. A click needs the left button to go down and up
      // on the same target, with the release inside it.
      bool clicked = left && press_.held && press_.control == target && inside;
      if (left) {
        // Released before MouseUp and Click run, as a handler may open a modal dialog that needs
        // the mouse.
        wm.ReleaseCapture();
        press_ = {};
      }
      target ? target->MouseUp(button, shift, x, y) : MouseUp(button, shift, x, y);
      if (clicked) target ? target->Click() : Click();
      break;
    }
  }
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  RunMouseDown(this, button, shift, x, y);
}

void TForm::MouseMove(TShiftState shift, int x, int y) {
  RunMouseMove(this, shift, x, y);
}

void TForm::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  RunMouseUp(this, button, shift, x, y);
}

void TForm::Click() {
  RunClick(this);
}

bool TForm::KeyDown(TKey key) {
  // Tab is taken before the active control sees it, so the focus can move on from any control.
  if (key == TKey::kTab || key == TKey::kBackTab) {
    SelectNext(key == TKey::kTab);
    return true;
  }
  return active_control_ && active_control_->KeyDown(key);
}

// The old control loses the focus before the new one gains it, so two never show it together. Null
// leaves the form with no active control; CanFocus is not checked here.
void TForm::SetActiveControl(TControl* control) {
  if (active_control_ == control) return;
  if (active_control_) active_control_->SetFocused(false);
  active_control_ = control;
  if (control) control->SetFocused(true);
}

void TForm::SelectNext(bool forward) {
  std::vector<TControl*> stops;
  for (TControl* c : controls_) {
    if (c->Visible() && c->CanFocus()) stops.push_back(c);
  }
  if (stops.empty()) return;
  auto at = std::find(stops.begin(), stops.end(), active_control_);
  int n = int(stops.size());
  // With no current stop, forward starts at the first and backward at the last. Stepping back adds
  // n - 1 to keep the sum from going negative: from stop 0 of 3, (0 + 2) % 3 = 2.
  int index = at == stops.end() ? (forward ? 0 : n - 1)
                                : (int(at - stops.begin()) + (forward ? 1 : n - 1)) % n;
  SetActiveControl(stops[index]);
}

// Adds the sender's position to a point in its own coordinates. A control without a parent, or an
// object that is neither control nor form, gets the point back unchanged.
TPoint ClientToScreen(TObject* sender, TPoint p) {
  if (auto* control = dynamic_cast<TControl*>(sender); control && control->Parent()) {
    TPoint o = control->Parent()->ClientOrigin();
    return {SaturatingAdd(SaturatingAdd(o.x, control->Left()), p.x),
            SaturatingAdd(SaturatingAdd(o.y, control->Top()), p.y)};
  }
  if (auto* form = dynamic_cast<TForm*>(sender)) {
    TPoint o = form->ClientOrigin();
    return {SaturatingAdd(o.x, p.x), SaturatingAdd(o.y, p.y)};
  }
  return p;
}

void TForm::Activated() {
  if (OnActivate) OnActivate(this);
}

void TForm::Created() {
  if (OnCreate) OnCreate(this);
}

void TForm::CloseRequested() {
  // A bound OnClose replaces the default, so the form stays visible unless the handler hides it.
  if (OnClose) {
    OnClose(this);
  } else {
    Hide();
  }
}

}  // namespace forms
