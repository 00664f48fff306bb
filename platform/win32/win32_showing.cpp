// Showing, hiding, focusing and stacking the windows, and the input grab. Windows answers
// each of these calls at once, with the messages it sends inside them; the focus they move
// is the program's own doing (TWin32FocusRequests), not news for the core.
#include "platform/win32/win32_backend_impl.h"

namespace forms {

namespace {

constexpr UINT kRestack = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

}  // namespace

void TWin32Backend::ShowSurface(TSurfaceId id, bool activate) {
  TWin32Surface* surface = Find(id);
  if (!surface) return;
  const bool focus = activate && surface->kind != TSurfaceKind::kMenu;
  {
    TOwnFocusCall own(focus_requests_);
    // Also when shown already: a minimised window comes back.
    ShowWindow(surface->hwnd, IsIconic(surface->hwnd) ? SW_SHOWNOACTIVATE
                              : focus                 ? SW_SHOW
                                                      : SW_SHOWNA);
    if (surface->kind != TSurfaceKind::kApplication) {
      SetWindowPos(surface->hwnd, HWND_TOP, 0, 0, 0, 0, kRestack);
    }
  }
  if (focus) Activate(*surface);
}

void TWin32Backend::HideSurface(TSurfaceId id) {
  TWin32Surface* surface = Find(id);
  if (!surface) return;
  if (grabbing_ == id) ReleaseInput();
  TOwnFocusCall own(focus_requests_);
  ShowWindow(surface->hwnd, SW_HIDE);
}

void TWin32Backend::RaiseSurface(TSurfaceId id, bool activate) {
  TWin32Surface* surface = Find(id);
  if (!surface) return;
  if (surface->kind != TSurfaceKind::kApplication) {
    TOwnFocusCall own(focus_requests_);
    SetWindowPos(surface->hwnd, HWND_TOP, 0, 0, 0, 0, kRestack);
  }
  if (activate && surface->kind != TSurfaceKind::kMenu) Activate(*surface);
}

void TWin32Backend::Activate(TWin32Surface& surface) {
  focus_requests_.Asked(surface.id, focused_);
  TOwnFocusCall own(focus_requests_);
  SetForegroundWindow(surface.hwnd);
  SetFocus(surface.hwnd);
}

bool TWin32Backend::SetSurfaceAbove(TSurfaceId id, bool above) {
  TWin32Surface* surface = Find(id);
  if (!surface) return false;
  if (surface->kind == TSurfaceKind::kMenu) return true;  // topmost from the start
  TOwnFocusCall own(focus_requests_);
  return SetWindowPos(surface->hwnd, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kRestack);
}

// The menu's window takes the pointer wherever it goes; keys come to the focused window,
// which reports them for the grabbing one.
void TWin32Backend::GrabInput(TSurfaceId id) {
  TWin32Surface* surface = Find(id);
  if (!surface) return;
  grabbing_ = id;
  SetCapture(surface->hwnd);
}

void TWin32Backend::ReleaseInput() {
  if (!grabbing_) return;
  grabbing_ = 0;
  ReleaseCapture();
}

}  // namespace forms
