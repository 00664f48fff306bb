// The notification area at the seam: the icons a window system shows in the slots a tray
// host gives it, the pointer's reports on them, and what takes those reports above the core.
// The tips and their timing are the library's: the core shows its own tip window where the
// pointer rests on an icon; a host that shows tips itself is handed each icon's text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/input.h"
#include "platform/core/pixels.h"

namespace forms {

// What a backend does with the icons.
class TTrayIcons {
 public:
  virtual ~TTrayIcons() = default;
  // An icon: added on first set, updated after. Where no tray host runs, the backend keeps
  // the icon and docks it when a host appears. The picture, never null, is shared: a backend
  // may keep it rather than copy it, and knows it again by its pointer.
  virtual void TraySet(uint32_t icon_key, const TSharedPixels& icon) = 0;
  // The icon's tip text has changed ("" for none). Only a host that shows tips itself needs
  // it: such a host reports no pointer moves, so the core's tip window never comes up there.
  virtual void TraySetTip(uint32_t /*icon_key*/, const std::string& /*tip*/) {}
  virtual void TrayRemove(uint32_t icon_key) = 0;
};

// What a backend reports of them; made, as every report, from inside its wait.
class TTrayEvents {
 public:
  virtual ~TTrayEvents() = default;
  // Pointer input on an icon. A move carries the icon's slot on the screen in `icon`, where
  // the tooltip is placed; a press or release carries an empty one.
  virtual void TrayMouse(uint32_t icon_key, TMouseAction action, TMouseButton button, TPoint screen,
                         const TRect& icon) = 0;
  // The pointer left the icon (or the icon left the screen under it).
  virtual void TrayLeave(uint32_t icon_key) = 0;
};

// Where the core hands those reports, queued and in turn: the library's notification area.
class TTrayInput {
 public:
  virtual ~TTrayInput() = default;
  virtual void PointerInput(uint32_t icon_key, TMouseAction action, TMouseButton button,
                            TPoint screen, const TRect& icon, bool double_click) = 0;
  virtual void PointerLeft(uint32_t icon_key) = 0;
};

}  // namespace forms
