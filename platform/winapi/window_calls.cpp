#include "platform/winapi/window_calls.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/widgets/form.h"

namespace forms {

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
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

BOOL ShowWindow(HWND hwnd, int command) {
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

int GetSystemMetrics(int index) {
  if (index == SM_CXSCREEN) return Screen->Width();
  if (index == SM_CYSCREEN) return Screen->Height();
  return 0;
}

void PostQuitMessage(int exit_code) {
  Application->PostQuitMessage(exit_code);
}

}  // namespace forms
