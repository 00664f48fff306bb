// The pointer buttons X numbers, as the core names them.
#pragma once

// The form library's headers come before Xlib's, whose macros would rewrite their names.
#include "platform/core/input.h"

#include <X11/X.h>

namespace forms {

// Buttons 4 to 7 are the wheel, which nothing here uses: false for them.
inline bool ButtonFromX(unsigned int x_button, TMouseButton& button) {
  switch (x_button) {
    case Button1:
      button = TMouseButton::mbLeft;
      return true;
    case Button2:
      button = TMouseButton::mbMiddle;
      return true;
    case Button3:
      button = TMouseButton::mbRight;
      return true;
    default:
      return false;
  }
}

}  // namespace forms
