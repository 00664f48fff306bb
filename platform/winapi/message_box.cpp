#include "platform/winapi/message_box.h"

#include "platform/widgets/message_form.h"

namespace forms {

int MessageBox(HWND, const std::string& text, const std::string& caption, UINT flags) {
  TMessageForm box(nullptr, text, caption, (flags & MB_ICONSTOP) != 0,
                   (flags & 0xF) == MB_OKCANCEL);
  return box.ShowModal();
}

}  // namespace forms
