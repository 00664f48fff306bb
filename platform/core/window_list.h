// The program's own list of its top-level windows and the rules it keeps for them: stacking
// and the topmost band, visibility, the focus and the activation rule, mouse capture, and the
// windows a modal dialog disables. It alone sets a window's shown, enabled and topmost state,
// and tells the window system as it does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/message.h"
#include "platform/core/window.h"

namespace forms {

class TWindowList {
 public:
  explicit TWindowList(TBackend& backend) : backend_(backend) {}

  void Register(TWindow* window);
  void Unregister(TWindow* window);
  TWindow* FindWindow(HWND handle) const;
  const std::vector<TWindow*>& All() const { return windows_; }
  // Visible windows, topmost band first, then the rest, each front to back.
  std::vector<TWindow*> VisibleWindows() const;

  // Makes the window visible and puts it in front; `activate` gives it the focus.
  void Show(TWindow* window, bool activate);
  // Takes the window off the screen. If it had the focus, the next visible window of the
  // program takes it, inside this call.
  void Hide(TWindow* window);
  void BringToFront(TWindow* window);
  // Gives the window the focus. A form that takes it while the most recently focused form
  // of the program is another one, or none, gets its OnActivate, run before this returns.
  void Activate(TWindow* window);
  // The window system moved the focus to one of our surfaces.
  void FocusIn(HWND handle);

  // The window manager iconified a window of the program (the application window among
  // them), or brought it back. The program's own idea of what is visible stays as it was.
  void SetIconic(HWND handle, bool iconic);
  bool Iconic(HWND handle) const;
  bool AnyIconic() const { return !iconic_.empty(); }
  // Brings every iconified window back, so that a click on the tray icon or the taskbar
  // entry never leaves the clock lost among the window manager's icons.
  void RestoreIconic();
  TWindow* Focused() const { return focused_; }
  TWindow* LastForm() const { return last_form_; }

  // Mouse capture: after a left press the pressed control (or the form) gets every move and
  // the release.
  void SetCapture(TWindow* form, TComponent* control);
  void ReleaseCapture();
  TWindow* CaptureForm() const { return capture_form_; }
  TComponent* CaptureControl() const { return capture_control_; }

  // While a modal dialog runs the program's other windows take no input. A dialog of the
  // window system's own (a native message box) is null here.
  void BeginModal(TWindow* dialog);
  void EndModal(TWindow* dialog);
  // A press on a window that a modal dialog disables, or the window system focusing one:
  // the dialog that holds the program comes to the front with the focus, back from the
  // window manager's icons too, as the platform answers a click on a disabled owner.
  void BringModalToFront();

  // Keeps the windows in the topmost band or takes them out; false when the window
  // system refuses for any of them.
  bool SetTopmost(const std::vector<TWindow*>& windows, bool topmost);
  // The same for everything the application window owns: every form and dialog of the
  // program, and those made later while it stays so, so that its own boxes and the colour
  // chooser stack above the clock.
  bool SetApplicationTopmost(bool topmost);
  bool ApplicationTopmost() const { return application_topmost_; }

 private:
  void MoveToFront(TWindow* window);
  // The focus moves to the window; OnActivate by the rule above.
  void TakeFocus(TWindow* window);
  TWindow* NextToActivate(TWindow* leaving) const;

  TBackend& backend_;
  std::vector<TWindow*> windows_;  // front to back
  TWindow* focused_ = nullptr;
  TWindow* last_form_ = nullptr;
  TWindow* capture_form_ = nullptr;
  TComponent* capture_control_ = nullptr;
  std::vector<std::pair<TWindow*, std::vector<TWindow*>>>
      modal_stack_;  // dialog, windows it disabled
  std::vector<HWND> iconic_;
  bool application_topmost_ = false;
};

}  // namespace forms
