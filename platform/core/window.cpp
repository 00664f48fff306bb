/*
 * Gives each window its handle from a counter that starts one past the application window's own
 * handle.
 */
#include "platform/core/window.h"

#include "platform/core/application.h"

namespace forms {

namespace {

HWND NextHandle() {
  static HWND next = TApplication::kApplicationHandle + 1;
  return next++;
}

}  // namespace

TWindow::TWindow(TComponent* owner, TWindowRole role)
    : TComponent(owner), handle_(NextHandle()), role_(role) {}

}  // namespace forms
