// The program-wide state: one instance of each variable for the whole run.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/winapi/notify_icon.h"

namespace quorvel {

class TMainForm;
class TAbout;

struct TProgramState {
  TMainForm* MainForm = nullptr;
  TAbout* About = nullptr;
  // The notification-area record: made by the first activation, kept to the end.
  std::unique_ptr<forms::NOTIFYICONDATA> TrayIconData;
  int32_t TrayFrame = 0;  // 0: no animation step since the last activation, then 1..4
  uint16_t YearEnd = 0;   // the target year; the countdown runs to 1 January of it
  bool Hidden = false;
  bool Reached2000 = false;
  bool CountdownOver = false;
  bool Dragging = false;
  int32_t DragX = 0;
  int32_t DragY = 0;
  // An Exit's save was refused: the next Exit ends whatever its save meets.
  bool SaveRefused = false;
};

// Zero, false or empty when the program starts (start-up resets it).
extern TProgramState Program;

}  // namespace quorvel
