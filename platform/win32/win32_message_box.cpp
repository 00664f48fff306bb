// Message boxes through MessageBoxA.
#include "platform/win32/win32_native_parts.h"

namespace forms {

int ShowNativeMessageBox(TWin32Host& host, uint32_t owner, const std::string& text,
                         const std::string& caption, uint32_t flags) {
  int answer = 0;
  host.RunNativeModal([&] {
    answer = ::MessageBoxA(host.NativeWindow(owner), text.c_str(), caption.c_str(), flags);
  });
  // A box that could not be shown was not confirmed.
  return answer ? answer : IDCANCEL;
}

}  // namespace forms
