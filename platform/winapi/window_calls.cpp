#include "platform/winapi/window_calls.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/widgets/form.h"

namespace forms {

namespace {

// What the window system offers of its own calls. Where it does, its call comes first, with
// the program's arguments: its result is the program's, and what it does beyond the change
// (carrying the band to the windows a window owns, the activation) is its own. The window
// list then takes the same change through its usual path, so that its rules (the band of
// windows made later, visibility and the focus's hand-over) hold and agree with the screen.
TNativeCalls* Native() {
  return Application->Backend().NativeCalls();
}

BOOL KeepWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL KeepShowWindow(HWND hwnd, int command);

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  TNativeCalls* native = Native();
  if (!native) return KeepWindowPos(hwnd, insert_after, x, y, cx, cy, flags);
  // Refused, nothing changed: the list keeps what the screen shows.
  if (!native->SetWindowPos(hwnd, insert_after, x, y, cx, cy, flags)) return 0;
  KeepWindowPos(hwnd, insert_after, x, y, cx, cy, flags);
  return 1;
}

BOOL ShowWindow(HWND hwnd, int command) {
  TNativeCalls* native = Native();
  if (!native) return KeepShowWindow(hwnd, command);
  BOOL was_visible = native->ShowWindow(hwnd, command) ? 1 : 0;
  KeepShowWindow(hwnd, command);
  return was_visible;
}

int GetSystemMetrics(int index) {
  if (TNativeCalls* native = Native()) return native->SystemMetric(index);
  if (index == SM_CXSCREEN) return Screen->Width();
  if (index == SM_CYSCREEN) return Screen->Height();
  return 0;
}

void PostQuitMessage(int exit_code) {
  Application->PostQuitMessage(exit_code);
}

namespace {

BOOL KeepWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  TWindowList& wm = Application->Windows();
  const bool stacking = insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST;
  const bool topmost = insert_after == HWND_TOPMOST;
  // The application window is always shown and has no place of its own; it stands for
  // every window it owns.
  if (hwnd == Application->Handle()) return !stacking || wm.SetApplicationTopmost(topmost);
  auto* f = dynamic_cast<TForm*>(wm.FindWindow(hwnd));
  if (!f) return 0;
  bool ok = !stacking || wm.SetTopmost({f}, topmost);
  if (!(flags & SWP_NOMOVE)) {
    f->SetLeft(x);
    f->SetTop(y);
  }
  if (!(flags & SWP_NOSIZE)) {
    f->SetWidth(cx);
    f->SetHeight(cy);
  }
  if (flags & SWP_SHOWWINDOW) wm.Show(f, !(flags & SWP_NOACTIVATE));
  return ok;
}

BOOL KeepShowWindow(HWND hwnd, int command) {
  if (hwnd == Application->Handle()) {
    // The application window is always shown; it has no pixels to hide.
    return 1;
  }
  auto* f = dynamic_cast<TForm*>(Application->Windows().FindWindow(hwnd));
  if (!f) return 0;
  bool was_visible = f->Visible();
  if (command == SW_HIDE) {
    f->Hide();
  } else {
    f->Show();
  }
  return was_visible ? 1 : 0;
}

}  // namespace

}  // namespace forms
