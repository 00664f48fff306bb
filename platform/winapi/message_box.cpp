/*
 * Asks the window system for the box when it offers native calls, else runs the program's own form
 * modally.
 */
#include "platform/winapi/message_box.h"

#include "platform/widgets/message_form.h"
#include "platform/widgets/native_dialog.h"

namespace forms {

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  if (TNativeCalls* native = NativeCalls()) {
    int answer = IDCANCEL;
    RunNativeDialog([&] { answer = native->ShowMessageBox(owner, text, caption, flags); });
    return answer;
  }
  // The low four bits choose the buttons: 0x11 leaves 1, MB_OKCANCEL.
  TMessageForm box(nullptr, text, caption, (flags & MB_ICONSTOP) != 0,
                   (flags & 0xF) == MB_OKCANCEL);
  return box.ShowModal();
}

}  // namespace forms
