#include "platform/widgets/native_dialog.h"

#include "platform/core/application.h"
#include "platform/core/scope_exit.h"

namespace forms {

TNativeCalls* NativeCalls() {
  return Application->Backend().NativeCalls();
}

void RunNativeDialog(const std::function<void()>& call) {
  TWindowList& wm = Application->Windows();
  TWindow* previous = wm.Focused();
  wm.BeginModal(nullptr);
  {
    // Whatever ends the dialog, the program's windows take input again.
    TScopeExit end([&wm] { wm.EndModal(nullptr); });
    call();
  }
  if (previous && previous->Visible()) wm.Activate(previous);
}

}  // namespace forms
