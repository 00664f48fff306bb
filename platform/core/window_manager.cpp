/*
 * Decides which form is in front, has the focus, holds the mouse capture or is blocked by a
 * dialog, and drives the backend's surfaces to match. The program's requests come through calls
 * such as Show and Hide, the window system's reports through FocusIn and SetIconic; focus gained
 * either way meets in TakeFocus, which may run OnActivate. That handler can call back in, so the
 * state is set before it runs and Show reads it again afterwards. The forms are held by plain
 * pointers and not owned.
 */
#include "platform/core/window_manager.h"

#include <algorithm>
#include <utility>

#include "platform/core/application.h"
#include "platform/widgets/form.h"

namespace forms {

void TWindowManager::Register(TForm* window) {
  windows_.push_back(window);
  if (application_topmost_) window->SetTopmost(true);
}

void TWindowManager::Unregister(TForm* window) {
  std::erase(windows_, window);
  if (focused_ == window) focused_ = nullptr;
  if (last_form_ == window) last_form_ = nullptr;
  if (capture_form_ == window) ReleaseCapture();
  // A form disabled by a running dialog may go before the dialog ends; EndModal must not find it
  // in the list.
  for (auto& [dialog, disabled] : modal_stack_) std::erase(disabled, window);
}

TForm* TWindowManager::FindWindow(HWND handle) const {
  for (TForm* w : windows_) {
    if (w->Handle() == handle) return w;
  }
  return nullptr;
}

std::vector<TForm*> TWindowManager::VisibleWindows() const {
  std::vector<TForm*> result;
  for (bool band : {true, false}) {
    for (TForm* w : windows_) {
      if (w->Visible() && w->Topmost() == band) result.push_back(w);
    }
  }
  return result;
}

void TWindowManager::MoveToFront(TForm* window) {
  // Erasing first keeps one entry per form, however often it is brought forward.
  std::erase(windows_, window);
  windows_.insert(windows_.begin(), window);
}

void TWindowManager::Show(TForm* window, bool activate) {
  bool was_visible = window->Visible();
  window->EnsureSurface();
  window->SetVisibleFlag(true);
  MoveToFront(window);
  // The activation runs before the window system is told, so the window maps already in the
  // shape its activation gives it.
  if (activate) TakeFocus(window);
  if (!window->Visible()) return;  // its activation hid it again
  // The handler may have activated another form; then focused_ differs and this one is put on
  // screen without asking for the focus.
  bool focus = activate && focused_ == window;
  if (was_visible) {
    backend_.RaiseSurface(window->Handle(), focus);
  } else {
    backend_.ShowSurface(window->Handle(), focus);
  }
}

void TWindowManager::Hide(TForm* window) {
  if (!window->Visible()) return;
  window->SetVisibleFlag(false);
  if (capture_form_ == window) ReleaseCapture();
  backend_.HideSurface(window->Handle());
  if (focused_ != window) return;
  // Cleared first, so that no form counts as focused if none is found to take over.
  focused_ = nullptr;
  if (TForm* next = NextToActivate(window)) {
    Activate(next);
  } else {
    // With no window of the program left to take it, the focus goes to the application
    // window, as the platform hands it to the owner; the program stays the active one.
    backend_.RaiseSurface(TApplication::kApplicationHandle, true);
  }
}

TForm* TWindowManager::NextToActivate(TForm* leaving) const {
  for (TForm* w : VisibleWindows()) {
    if (w != leaving && w->Enabled() && w->Role() != TWindowRole::kMenu) return w;
  }
  return nullptr;
}

void TWindowManager::BringToFront(TForm* window) {
  if (!window->Visible()) {
    Show(window, true);
    return;
  }
  Activate(window);
}

void TWindowManager::Activate(TForm* window) {
  if (!window->Visible() || window->Role() == TWindowRole::kMenu) return;
  // The raise goes ahead of the handler: if OnActivate activates another form, that form's raise
  // comes later and is not undone by this one.
  backend_.RaiseSurface(window->Handle(), true);
  TakeFocus(window);
}

void TWindowManager::FocusIn(HWND handle) {
  TForm* window = FindWindow(handle);
  if (!window || !window->Visible() || window->Role() == TWindowRole::kMenu) return;
  if (!window->Enabled()) {
    BringModalToFront();
  } else if (focused_ != window) {
    // The window system has already moved the focus, so only the model follows and no raise is
    // sent back.
    TakeFocus(window);
  }
}

void TWindowManager::SetIconic(HWND handle, bool iconic) {
  if (iconic) {
    // A repeated report adds no second entry, so RestoreIconic shows each handle once.
    if (std::find(iconic_.begin(), iconic_.end(), handle) == iconic_.end()) {
      iconic_.push_back(handle);
    }
  } else {
    std::erase(iconic_, handle);
  }
}

bool TWindowManager::Iconic(HWND handle) const {
  return std::find(iconic_.begin(), iconic_.end(), handle) != iconic_.end();
}

void TWindowManager::RestoreIconic() {
  // The list is emptied before the loop, so the backend calls run with no handle still marked
  // iconic. A form hidden meanwhile loses its mark but is not shown.
  for (HWND handle : std::exchange(iconic_, {})) {
    TForm* window = FindWindow(handle);
    if (handle == TApplication::kApplicationHandle || (window && window->Visible())) {
      backend_.ShowSurface(handle, false);
    }
  }
}

void TWindowManager::TakeFocus(TForm* window) {
  focused_ = window;
  MoveToFront(window);
  // Compares with the last form, not with focused_: when form F opens a dialog and gets the focus
  // back afterwards, last_form_ is still F and OnActivate stays silent.
  if (window->Role() == TWindowRole::kForm && last_form_ != window) {
    last_form_ = window;
    if (window->OnActivate) Application->Guard([window] { window->OnActivate(window); });
  }
}

void TWindowManager::SetCapture(TForm* form, TControl* control) {
  capture_form_ = form;
  capture_control_ = control;
}

void TWindowManager::ReleaseCapture() {
  capture_form_ = nullptr;
  capture_control_ = nullptr;
}

void TWindowManager::BeginModal(TForm* dialog) {
  std::vector<TForm*> disabled;
  for (TForm* w : windows_) {
    // Forms already disabled are left out of the list, so ending this dialog does not enable a
    // form that was disabled before it began.
    if (w != dialog && w->Enabled()) {
      w->SetEnabled(false);
      disabled.push_back(w);
    }
  }
  // A drag begun before the dialog opened would otherwise go on sending moves to a form now
  // disabled.
  ReleaseCapture();
  modal_stack_.emplace_back(dialog, std::move(disabled));
}

void TWindowManager::EndModal(TForm* dialog) {
  auto it = std::find_if(modal_stack_.begin(), modal_stack_.end(),
                         [dialog](const auto& entry) { return entry.first == dialog; });
  if (it == modal_stack_.end()) return;
  for (TForm* w : it->second) w->SetEnabled(true);
  modal_stack_.erase(it);
}

void TWindowManager::BringModalToFront() {
  if (modal_stack_.empty()) return;
  TForm* dialog = modal_stack_.back().first;
  if (!dialog->Visible()) return;
  // The mark is dropped as the surface is shown again, so a later RestoreIconic does not show it a
  // second time; the focus follows with Activate.
  if (Iconic(dialog->Handle())) {
    SetIconic(dialog->Handle(), false);
    backend_.ShowSurface(dialog->Handle(), false);
  }
  Activate(dialog);
}

bool TWindowManager::SetApplicationTopmost(bool topmost) {
  application_topmost_ = topmost;
  return SetTopmost(windows_, topmost);
}

bool TWindowManager::SetTopmost(const std::vector<TForm*>& windows, bool topmost) {
  bool ok = true;
  for (TForm* w : windows) {
    w->SetTopmost(topmost);
    // The flag is set even without a surface, and the call comes before ok so that one refusal
    // does not skip the forms after it.
    if (w->SurfaceCreated()) ok = backend_.SetSurfaceAbove(w->Handle(), topmost) && ok;
  }
  return ok;
}

}  // namespace forms
