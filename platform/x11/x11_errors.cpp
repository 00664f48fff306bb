#include "platform/x11/x11_errors.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace forms {
namespace {

// Xlib calls its handlers with no context of ours, so their state has to be global.
struct TErrorLog {
  int traps_open = 0;
  unsigned long count = 0;
  unsigned long last_serial = 0;
  // The kinds already told (error and request codes): the same complaint again, as of
  // drawing into a window a vanished host took with it, is told once, not every tick.
  static constexpr int kKindsKept = 64;
  unsigned kinds[kKindsKept] = {};
  int kinds_told = 0;

  // True the first time this kind of error comes.
  bool FirstOfKind(const XErrorEvent& error) {
    unsigned kind = unsigned(error.error_code) << 16 | unsigned(error.request_code) << 8 |
                    unsigned(error.minor_code & 0xff);
    for (int i = 0; i < kinds_told; ++i) {
      if (kinds[i] == kind) return false;
    }
    if (kinds_told == kKindsKept) return false;  // a flood of every kind: enough told
    kinds[kinds_told++] = kind;
    return true;
  }

  // Windows of ours that a peer may destroy under us (a tray icon goes down with its
  // host): what was drawn into them while the news was on its way fails, and that is
  // normal. Kept after they go, since those errors come later; our ids are not reused.
  static constexpr int kQuietKept = 16;
  XID quiet[kQuietKept] = {};
  int quiet_next = 0;

  bool IsQuiet(const XErrorEvent& error) const {
    if (error.error_code != BadWindow && error.error_code != BadDrawable) return false;
    for (XID id : quiet) {
      if (id != 0 && id == error.resourceid) return true;
    }
    return false;
  }
};
TErrorLog g_errors;

int OnProtocolError(Display* display, XErrorEvent* error) {
  ++g_errors.count;
  g_errors.last_serial = error->serial;
  if (g_errors.traps_open == 0 && !g_errors.IsQuiet(*error) && g_errors.FirstOfKind(*error)) {
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", program_invocation_short_name, text,
                 error->request_code, error->minor_code);
  }
  return 0;
}

int OnConnectionLost(Display*) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: lost the connection to the X display\n", program_invocation_short_name);
  // Not exit(): destructors would talk to the dead connection and land here again.
  _exit(1);
}

}  // namespace

void InstallX11ErrorHandlers() {
  XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnConnectionLost);
}

void QuietX11ErrorsOf(XID window) {
  g_errors.quiet[g_errors.quiet_next] = window;
  g_errors.quiet_next = (g_errors.quiet_next + 1) % TErrorLog::kQuietKept;
}

TX11ErrorTrap::TX11ErrorTrap(Display* display)
    : display_(display), first_serial_(NextRequest(display)), errors_before_(g_errors.count) {
  ++g_errors.traps_open;
}

TX11ErrorTrap::~TX11ErrorTrap() {
  // Errors of the trapped requests may still be on their way; collect them here.
  if (NextRequest(display_) != synced_until_) XSync(display_, False);
  --g_errors.traps_open;
}

bool TX11ErrorTrap::Failed() {
  XSync(display_, False);
  synced_until_ = NextRequest(display_);
  return g_errors.count != errors_before_ && g_errors.last_serial >= first_serial_;
}

}  // namespace forms
