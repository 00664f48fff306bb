/*
 * Holds the program's windows in one front-to-back vector, with focus, capture and modal state
 * beside it, and passes the visible effects to the backend. An activating Show, Activate and
 * FocusIn all end in TakeFocus, the one place that gives a window the focus and runs a form's
 * Activated. Hide passes the focus on through NextToActivate. BeginModal and EndModal must be
 * paired on the same dialog value, because each stack entry remembers which windows it disabled.
 */
#include "platform/core/window_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/core/application.h"

namespace forms {

void TWindowList::Register(TWindow* window) {
  windows_.push_back(window);
  if (application_topmost_) window->topmost_ = true;
}

// Clears the window out of the focus, the capture and the lists of disabled windows, so that a
// later EndModal does not enable a window that is gone.
void TWindowList::Unregister(TWindow* window) {
  std::erase(windows_, window);
  if (focused_ == window) focused_ = nullptr;
  if (last_form_ == window) last_form_ = nullptr;
  if (capture_form_ == window) ReleaseCapture();
  for (auto& [dialog, disabled] : modal_stack_) std::erase(disabled, window);
}

TWindow* TWindowList::FindWindow(HWND handle) const {
  for (TWindow* w : windows_) {
    if (w->Handle() == handle) return w;
  }
  return nullptr;
}

std::vector<TWindow*> TWindowList::VisibleWindows() const {
  std::vector<TWindow*> result;
  // Two passes over one order: with A, B, C, D front to back, all visible and B and D topmost, the
  // result is B, D, A, C.
  for (bool band : {true, false}) {
    for (TWindow* w : windows_) {
      if (w->Visible() && w->Topmost() == band) result.push_back(w);
    }
  }
  return result;
}

void TWindowList::MoveToFront(TWindow* window) {
  std::erase(windows_, window);
  windows_.insert(windows_.begin(), window);
}

void TWindowList::Show(TWindow* window, bool activate) {
  // Read before the flag is set, since it decides below between raising a surface already shown
  // and showing a hidden one.
  bool was_visible = window->Visible();
  window->EnsureSurface();
  window->visible_ = true;
  MoveToFront(window);
  // The activation runs before the window system is told, so the window maps already in the
  // shape its activation gives it.
  if (activate) TakeFocus(window);
  if (!window->Visible()) return;  // its activation hid it again
  bool focus = activate && focused_ == window;
  if (was_visible) {
    backend_.RaiseSurface(window->Handle(), focus);
  } else {
    backend_.ShowSurface(window->Handle(), focus);
  }
}

void TWindowList::Hide(TWindow* window) {
  if (!window->Visible()) return;
  // Cleared before the next window is sought, so VisibleWindows already leaves this one out.
  window->visible_ = false;
  if (capture_form_ == window) ReleaseCapture();
  backend_.HideSurface(window->Handle());
  if (focused_ != window) return;
  // last_form_ stays as it is, so a form that gets the focus back from a dialog does not run
  // Activated again.
  focused_ = nullptr;
  if (TWindow* next = NextToActivate(window)) {
    Activate(next);
  } else {
    // With no window of the program left to take it, the focus goes to the application
    // window, as the platform hands it to the owner; the program stays the active one.
    backend_.RaiseSurface(TApplication::kApplicationHandle, true);
  }
}

TWindow* TWindowList::NextToActivate(TWindow* leaving) const {
  for (TWindow* w : VisibleWindows()) {
    if (w != leaving && w->Enabled() && w->TakesFocus()) return w;
  }
  return nullptr;
}

void TWindowList::BringToFront(TWindow* window) {
  if (!window->Visible()) {
    Show(window, true);
    return;
  }
  Activate(window);
}

void TWindowList::Activate(TWindow* window) {
  if (!window->Visible() || !window->TakesFocus()) return;
  backend_.RaiseSurface(window->Handle(), true);
  TakeFocus(window);
}

void TWindowList::FocusIn(HWND handle) {
  TWindow* window = FindWindow(handle);
  if (!window || !window->Visible() || !window->TakesFocus()) return;
  if (!window->Enabled()) {
    BringModalToFront();
  } else if (focused_ != window) {
    TakeFocus(window);
  }
}

void TWindowList::SetIconic(HWND handle, bool iconic) {
  if (iconic) {
    if (std::find(iconic_.begin(), iconic_.end(), handle) == iconic_.end()) {
      iconic_.push_back(handle);
    }
  } else {
    std::erase(iconic_, handle);
  }
}

bool TWindowList::Iconic(HWND handle) const {
  return std::find(iconic_.begin(), iconic_.end(), handle) != iconic_.end();
}

void TWindowList::RestoreIconic() {
  for (HWND handle : std::exchange(iconic_, {})) {
    TWindow* window = FindWindow(handle);
    if (handle == TApplication::kApplicationHandle || (window && window->Visible())) {
      backend_.ShowSurface(handle, false);
    }
  }
}

void TWindowList::TakeFocus(TWindow* window) {
  focused_ = window;
  MoveToFront(window);
  if (window->Role() == TWindowRole::kForm && last_form_ != window) {
    // Set before the handler runs: if Activated leads back here for the same window, the test
    // above fails and it is not run twice.
    last_form_ = window;
    Application->Guard([window] { window->Activated(); });
  }
}

void TWindowList::SetCapture(TWindow* form, TComponent* control) {
  capture_form_ = form;
  capture_control_ = control;
}

void TWindowList::ReleaseCapture() {
  capture_form_ = nullptr;
  capture_control_ = nullptr;
}

void TWindowList::BeginModal(TWindow* dialog) {
  std::vector<TWindow*> disabled;
  for (TWindow* w : windows_) {
    // Only windows still enabled are recorded, which makes nesting work. With main window M,
    // dialog A disables M, then dialog B disables A alone; ending B enables A, while M waits for A
    // to end.
    if (w != dialog && w->Enabled()) {
      w->enabled_ = false;
      disabled.push_back(w);
    }
  }
  ReleaseCapture();
  modal_stack_.emplace_back(dialog, std::move(disabled));
}

void TWindowList::EndModal(TWindow* dialog) {
  // The innermost first: the window system's own dialogs all stand as null, and may nest.
  auto it = std::find_if(modal_stack_.rbegin(), modal_stack_.rend(),
                         [dialog](const auto& entry) { return entry.first == dialog; });
  if (it == modal_stack_.rend()) return;
  for (TWindow* w : it->second) w->enabled_ = true;
  // base() of a reverse iterator points one element further on, so the iterator is advanced first
  // to erase the entry that was found.
  modal_stack_.erase(std::next(it).base());
}

void TWindowList::BringModalToFront() {
  if (modal_stack_.empty()) return;
  TWindow* dialog = modal_stack_.back().first;
  // The window system brings its own dialogs forward itself.
  if (!dialog || !dialog->Visible()) return;
  if (Iconic(dialog->Handle())) {
    SetIconic(dialog->Handle(), false);
    backend_.ShowSurface(dialog->Handle(), false);
  }
  Activate(dialog);
}

bool TWindowList::SetApplicationTopmost(bool topmost) {
  application_topmost_ = topmost;
  return SetTopmost(windows_, topmost);
}

bool TWindowList::SetTopmost(const std::vector<TWindow*>& windows, bool topmost) {
  bool ok = true;
  for (TWindow* w : windows) {
    w->topmost_ = topmost;
    // The backend call stands before ok, so a refusal for one window does not keep the rest from
    // being told. A window without a surface only gets its flag.
    if (w->SurfaceCreated()) ok = backend_.SetSurfaceAbove(w->Handle(), topmost) && ok;
  }
  return ok;
}

}  // namespace forms
