/*
 * Turns a failure report into a modal stop box with only OK, dropping the answer.
 */
#include "platform/winapi/gui_application.h"

#include "platform/winapi/message_box.h"

namespace forms {

void TGuiApplication::ShowErrorBox(HWND owner, const std::string& text,
                                   const std::string& caption) {
  MessageBox(owner, text, caption, MB_OK | MB_ICONSTOP);
}

}  // namespace forms
