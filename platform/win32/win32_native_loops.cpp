#include "platform/win32/win32_native_parts.h"

namespace forms {

namespace {

// The system's dialogs (a message box, the colour chooser) are of this class.
constexpr char kDialogClass[] = "#32770";

BOOL CALLBACK CloseDialog(::HWND window, LPARAM) {
  char name[sizeof kDialogClass + 1] = {};
  if (::GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == kDialogClass &&
      ::IsWindowVisible(window)) {
    // As the title bar's close button: a box answers Cancel (OK when it has only that), the
    // chooser confirms nothing.
    ::PostMessageA(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

}  // namespace

void CloseNativeLoops() {
  ::EndMenu();
  ::EnumThreadWindows(::GetCurrentThreadId(), CloseDialog, 0);
}

}  // namespace forms
