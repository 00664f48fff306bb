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
  // Whether a focus report is the user's doing, and not the window system catching up with
  // a focus change the program made itself (showing, activating, or hiding the focused
  // window) a moment ago.
  bool FocusReportCounts(HWND handle);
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

  // Keeps the windows in the topmost band or takes them out; false when the window
  // system refuses for any of them.
  bool SetTopmost(const std::vector<TForm*>& windows, bool topmost);

 private:
  void MoveToFront(TForm* window);
  // The focus moves to the window; OnActivate by the rule above.
  void TakeFocus(TForm* window);
  void AskedForFocus(TForm* window);
  TForm* NextToActivate(TForm* leaving) const;

  TBackend& backend_;
  std::vector<TForm*> windows_;  // front to back
  TForm* focused_ = nullptr;
  TForm* last_form_ = nullptr;
  TForm* capture_form_ = nullptr;
  TControl* capture_control_ = nullptr;
  std::vector<std::pair<TForm*, std::vector<TForm*>>> modal_stack_;  // dialog, windows it disabled
  static constexpr HWND kNoWindow = HWND(-1);
  HWND focus_asked_ = 0;  // the surface we last asked the window system to focus
  int64_t focus_asked_at_ = 0;
};

}  // namespace forms
