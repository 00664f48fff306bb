// The monitors of the screen, from RandR (1.5 and later describe them as monitors, also
// those a client defines). They are read whenever the core asks, which is rarely (a menu
// opens, a form is centred, the tooltip is placed): the server sends no notification when a
// client defines a monitor, so a remembered table could be stale. A server without RandR, or
// one that reports nothing, leaves the core with the whole screen as the one monitor.
#include "platform/x11/x11_backend_impl.h"
#include "platform/x11/x11_errors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace forms {
namespace {

// More than any desk has; what a peer defines beyond it is not read.
constexpr int kMaxMonitors = 64;

}  // namespace

bool HasRandrMonitors(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &event_base, &error_base) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

std::vector<TRect> TX11Backend::Monitors() {
  std::vector<TRect> monitors;
  if (!randr_monitors_) return monitors;
  TX11ErrorTrap trap(display_);
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(display_, root_, True, &count);
  if (!info) return monitors;
  for (int i = 0; i < std::min(count, kMaxMonitors); ++i) {
    const XRRMonitorInfo& m = info[i];
    monitors.push_back(TRect::FromSize(m.x, m.y, m.width, m.height));
    // The primary first, the others in the server's order.
    if (m.primary) std::rotate(monitors.begin(), monitors.end() - 1, monitors.end());
  }
  XRRFreeMonitors(info);
  return monitors;
}

}  // namespace forms
