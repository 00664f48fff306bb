// The clock window: the countdown face, its context menu and window commands, the tray
// icon, and the settings.
#pragma once

#include <memory>

#include "app/program_state.h"
#include "platform/core/timer.h"
#include "platform/registry/registry.h"
#include "platform/widgets/color_dialog.h"
#include "platform/widgets/form.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/popup_menu.h"

namespace quorvel {

using namespace forms;

// The message by which the notification area reports mouse input on the icon.
constexpr uint32_t WM_TRAYICON = WM_USER + 100;

class TMainForm : public TForm {
 public:
  static constexpr const char* kDescription = "main_form.desc";
  explicit TMainForm(TComponent* owner);
  const char* ClassName() const override { return "TMainForm"; }

  TPopupMenu* ControlMenu = nullptr;
  TMenuItem* Exit = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TTimer* Timer = nullptr;
  TMenuItem* Hide = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TMenuItem* Ends2001 = nullptr;
  TMenuItem* Ends2000 = nullptr;
  TMenuItem* clrLED = nullptr;
  TImage* bmpClock = nullptr;
  TLabel* Days = nullptr;
  TLabel* HMS = nullptr;
  TMenuItem* About1 = nullptr;
  TMenuItem* OnTop = nullptr;
  TColorDialog* ColorDialog1 = nullptr;
  TMenuItem* BackGroundColor = nullptr;

  // Start-up, activation and shutdown.
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void ExitClick(TObject* Sender);

  // The countdown.
  void UpdateCountdown(TObject* Sender);
  void TimerTimer(TObject* Sender);

  // Target year and the end of the countdown.
  void Ends2000Click(TObject* Sender);
  void Ends2001Click(TObject* Sender);
  void ControlMenuPopup(TObject* Sender);
  void Disable2000(TObject* Sender, int Year);
  void DisableAll(TObject* Sender);

  // Dragging and the context menu.
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void bmpClockMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void bmpClockMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void bmpClockMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DaysMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DaysMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void DaysMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HMSMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HMSMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void HMSMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // Window commands.
  void OnTopClick(TObject* Sender);
  void HideClick(TObject* Sender);
  void HideForm(TObject* Sender);
  void clrLEDClick(TObject* Sender);
  void BackGroundColorClick(TObject* Sender);
  void About1Click(TObject* Sender);

  // The notification-area icon.
  void TrayIconMessage(TMessage& Msg);
  // The taskbar entry was activated: a hidden clock comes back as a click on the icon
  // would bring it, so it cannot be lost on a desktop without a tray.
  void TaskbarActivate(TObject* Sender);

  // Settings.
  void LoadSettings();
  void SaveSettings();
  // Writes what a first run saved, if it is still waiting; later calls do nothing.
  void SaveFirstRun();

 private:
  // A first run's settings wait in memory until the first refresh, so that the clock is
  // on the screen before the file and its folder are synced to the disk.
  std::unique_ptr<forms::TRegistryBatch> first_run_;
};

}  // namespace quorvel
