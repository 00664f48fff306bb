// The window system's own dialogs (its colour chooser, its message boxes) under the rules of
// the library's: the program's windows take no input while one is up, and the window that
// was active before it has the focus again afterwards.
#pragma once

#include <functional>

namespace forms {

class TNativeCalls;

// The window system's own calls, or null where the library draws its own.
TNativeCalls* NativeCalls();

// Runs the call, which shows a dialog of the window system's and returns when it closes.
void RunNativeDialog(const std::function<void()>& call);

}  // namespace forms
