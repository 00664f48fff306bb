// The program's model of its top-level windows: stacking, visibility, the focus and the
// activation rule, mouse capture, and the windows a modal dialog disables.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/message.h"

namespace forms {

class TForm;
class TControl;

class TWindowManager {
 public:
  explicit TWindowManager(TBackend& backend) : backend_(backend) {}

  void Register(TForm* window);
  void Unregister(TForm* window);
  TForm* FindWindow(HWND handle) const;
  const std::vector<TForm*>& All() const { return windows_; }
  // Visible windows, topmost band first, then the rest, each front to back.
  std::vector<TForm*> VisibleWindows() const;

  // Makes the window visible and puts it in front; `activate` gives it the focus.
  void Show(TForm* window, bool activate);
  // Takes the window off the screen. If it had the focus, the next visible window of the
  // program takes it, inside this call.
  void Hide(TForm* window);
  void BringToFront(TForm* window);
  // Gives the window the focus. A form that takes it while the most recently focused form
  // of the program is another one, or none, gets its OnActivate, run before this returns.
  void Activate(TForm* window);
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
  TForm* Focused() const { return focused_; }
  TForm* LastForm() const { return last_form_; }

  // Mouse capture: after a left press the pressed control (or the form) gets every move and
  // the release.
  void SetCapture(TForm* form, TControl* control);
  void ReleaseCapture();
  TForm* CaptureForm() const { return capture_form_; }
  TControl* CaptureControl() const { return capture_control_; }

  // While a modal dialog runs the program's other windows take no input.
  void BeginModal(TForm* dialog);
  void EndModal(TForm* dialog);
  // A press on a window that a modal dialog disables, or the window system focusing one:
  // the dialog that holds the program comes to the front with the focus, back from the
  // window manager's icons too, as the platform answers a click on a disabled owner.
  void BringModalToFront();

  // Keeps the windows in the topmost band or takes them out; false when the window
  // system refuses for any of them.
  bool SetTopmost(const std::vector<TForm*>& windows, bool topmost);
  // The same for everything the application window owns: every form and dialog of the
  // program, and those made later while it stays so, so that its own boxes and the colour
  // chooser stack above the clock.
  bool SetApplicationTopmost(bool topmost);
  bool ApplicationTopmost() const { return application_topmost_; }

 private:
  void MoveToFront(TForm* window);
  // The focus moves to the window; OnActivate by the rule above.
  void TakeFocus(TForm* window);
  TForm* NextToActivate(TForm* leaving) const;

  TBackend& backend_;
  std::vector<TForm*> windows_;  // front to back
  TForm* focused_ = nullptr;
  TForm* last_form_ = nullptr;
  TForm* capture_form_ = nullptr;
  TControl* capture_control_ = nullptr;
  std::vector<std::pair<TForm*, std::vector<TForm*>>> modal_stack_;  // dialog, windows it disabled
  std::vector<HWND> iconic_;
  bool application_topmost_ = false;
};

}  // namespace forms
