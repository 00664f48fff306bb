// How the backend survives the X server's complaints, and how it dies with it.
#pragma once

#include <X11/Xlib.h>

namespace forms {

// A lost connection ends the process with a message and exit code 1: Xlib cannot go on
// after its I/O error handler returns, and throwing through Xlib's frames is unsafe.
// Protocol errors are survived and reported on stderr, each kind (error and request) once;
// inside a TX11ErrorTrap they are only collected.
void InstallX11ErrorHandlers();

// A window of ours that another client may destroy (a tray icon in its host's window): the
// errors of drawing into it once it is gone are not told at all.
void QuietX11ErrorsOf(XID window);

// Collects the protocol errors of the requests made while it lives, silently.
class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Waits for the server to answer everything sent so far; true when any of it failed.
  bool Failed();

 private:
  Display* display_;
  unsigned long first_serial_;
  unsigned long errors_before_;
  unsigned long synced_until_ = 0;  // the next request when we last waited for the server
};

}  // namespace forms
