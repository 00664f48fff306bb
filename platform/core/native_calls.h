// What a window system may offer of its own for the modal things and the notification area:
// its popup menus, colour chooser and message boxes, its shell's icons with their tooltips,
// and its own window calls. Where a backend offers them (TBackend::NativeCalls) the library's
// calls go there; where it offers none the library draws and keeps these things itself.
//
// The calls that enter a modal loop return when it ends; the backend keeps the core's timers
// ticking meanwhile. Values are the library's: window handles are the program's (plain
// numbers here, so that this header, which backend.h brings along, names nothing that
// <windows.h> defines as a macro), colours 0x00BBGGRR, flags and commands the numbers the
// program passes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/pixels.h"

namespace forms {

struct TNativeMenuItem {
  std::string_view caption;
  bool checked = false;
  bool enabled = true;
  bool separator = false;
};

// One icon's record as the program gives it.
struct TNotifyRecord {
  uint32_t window = 0;  // the program's handle
  uint32_t id = 0;
  uint32_t flags = 0;             // which of the fields below the call sets
  uint32_t callback_message = 0;  // what the shell sends the window at pointer input
  const TPixels* icon = nullptr;  // the picture of the icon handle, null for none
  std::string_view tip;           // at most 63 characters
};

class TNativeCalls {
 public:
  virtual ~TNativeCalls() = default;

  // A popup menu of the window's with its top-left corner at the screen point, its items
  // chosen with either button; the index of the chosen item, or -1 when it was dismissed.
  virtual int TrackMenu(uint32_t owner, const std::vector<TNativeMenuItem>& items, TPoint at) = 0;
  // The colour chooser, owned by the window, with `colour` selected and the custom-colour
  // part closed; true and the chosen colour in `colour` when confirmed. `custom` is the
  // chooser's row of custom colours, kept by the caller from one call to the next.
  virtual bool ChooseColour(uint32_t owner, uint32_t& colour, std::array<uint32_t, 16>& custom) = 0;
  // A message box with the program's flags; the button pressed (1 OK, 2 Cancel).
  virtual int ShowMessageBox(uint32_t owner, const std::string& text, const std::string& caption,
                             uint32_t flags) = 0;
  // Adds (0), modifies (1) or deletes (2) an icon of the shell; false when refused.
  virtual bool NotifyIcon(uint32_t operation, const TNotifyRecord& record) = 0;

  // The window calls with the program's arguments; `insert_after` is a window of the program
  // or the topmost (-1) or not-topmost (-2) band. The results are the window system's.
  virtual bool SetWindowPos(uint32_t window, uint32_t insert_after, int x, int y, int cx, int cy,
                            uint32_t flags) = 0;
  virtual bool ShowWindow(uint32_t window, int command) = 0;
  virtual int SystemMetric(int index) = 0;
};

}  // namespace forms
