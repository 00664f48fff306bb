// The screen object: the screen as the program reads it, made of the monitors the window
// system reports. Its width and height are the primary monitor's, as on the platform the
// program was made for: forms centre there, and the program's own corner points (the tray
// menu's) are counted from there. Menus and tooltips keep to the monitor of their point.
#pragma once

#include <vector>

#include "platform/core/geometry.h"

namespace forms {

class TScreen {
 public:
  // Of the primary monitor.
  int Width() const;
  int Height() const;
  TRect PrimaryMonitor() const;
  // The monitor that holds the point, or the one nearest to it.
  TRect MonitorAt(TPoint p) const;
};

// The screen the program runs on.
extern TScreen* Screen;

// The rules, on what a window system reports (any client may define monitors): each
// monitor is cut to the screen, empty ones are dropped, a few at most are kept, and with
// none left the whole screen is the one monitor. The primary stays first.
std::vector<TRect> UsableMonitors(const std::vector<TRect>& reported, TSize screen);
// The first monitor that holds the point, else the nearest; `monitors` is not empty.
TRect MonitorHolding(const std::vector<TRect>& monitors, TPoint p);

}  // namespace forms
