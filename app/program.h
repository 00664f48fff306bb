// Start-up: the application object, the two windows, and the message loop.
#pragma once

#include <memory>

#include "platform/winapi/gui_application.h"

namespace quorvel {

class TProgram {
 public:
  explicit TProgram(forms::TBackend& backend) : app_(backend) {}
  ~TProgram();
  // Start-up up to the first showing of the clock window; false when a window could not be
  // built (the "Application Error" box has been shown and the program ends with code 1).
  bool Start();
  // Shows the clock window (which activates it) and runs the loop; the exit code.
  int Run();
  forms::TApplication& App() { return app_; }

 private:
  forms::TGuiApplication app_;
};

}  // namespace quorvel
