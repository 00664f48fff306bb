// The clock window: construction, activation, Exit, and the mouse.
#include "app/Main.h"

#include <cstring>

#include "app/About.h"
#include "platform/core/application.h"
#include "platform/registry/registry_object.h"
#include "platform/winapi/notify_icon.h"
#include "platform/winapi/window_calls.h"

namespace quorvel {

// Written by both windows, the countdown, the settings and start-up. TProgram::Start assigns it a
// fresh value before any window is built.
TProgramState Program;

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  Field("ControlMenu", ControlMenu);
  Field("Exit", Exit);
  Field("N1", N1);
  Field("N2", N2);
  Field("Timer", Timer);
  Field("Hide", Hide);
  Field("Image1", Image1);
  Field("Image2", Image2);
  Field("Image3", Image3);
  Field("Image4", Image4);
  Field("Ends2001", Ends2001);
  Field("Ends2000", Ends2000);
  Field("clrLED", clrLED);
  Field("bmpClock", bmpClock);
  Field("Days", Days);
  Field("HMS", HMS);
  Field("About1", About1);
  Field("OnTop", OnTop);
  Field("ColorDialog1", ColorDialog1);
  Field("BackGroundColor", BackGroundColor);

  Publish("FormCreate", &TMainForm::FormCreate);
  Publish("FormActivate", &TMainForm::FormActivate);
  Publish("ExitClick", &TMainForm::ExitClick);
  Publish("TimerTimer", &TMainForm::TimerTimer);
  Publish("Ends2000Click", &TMainForm::Ends2000Click);
  Publish("Ends2001Click", &TMainForm::Ends2001Click);
  Publish("ControlMenuPopup", &TMainForm::ControlMenuPopup);
  Publish("FormMouseDown", &TMainForm::FormMouseDown);
  Publish("FormMouseMove", &TMainForm::FormMouseMove);
  Publish("FormMouseUp", &TMainForm::FormMouseUp);
  Publish("bmpClockMouseDown", &TMainForm::bmpClockMouseDown);
  Publish("bmpClockMouseMove", &TMainForm::bmpClockMouseMove);
  Publish("bmpClockMouseUp", &TMainForm::bmpClockMouseUp);
  Publish("DaysMouseDown", &TMainForm::DaysMouseDown);
  Publish("DaysMouseMove", &TMainForm::DaysMouseMove);
  Publish("DaysMouseUp", &TMainForm::DaysMouseUp);
  Publish("HMSMouseDown", &TMainForm::HMSMouseDown);
  Publish("HMSMouseMove", &TMainForm::HMSMouseMove);
  Publish("HMSMouseUp", &TMainForm::HMSMouseUp);
  Publish("OnTopClick", &TMainForm::OnTopClick);
  Publish("HideClick", &TMainForm::HideClick);
  Publish("clrLEDClick", &TMainForm::clrLEDClick);
  Publish("BackGroundColorClick", &TMainForm::BackGroundColorClick);
  Publish("About1Click", &TMainForm::About1Click);

  // The tray icon reports through a window message, so it is routed here rather than through a
  // published event name. The handler captures this form.
  HandleMessage(WM_TRAYICON, [this](TMessage& m) { TrayIconMessage(m); });
}

void TMainForm::FormCreate(TObject*) {
  LoadSettings();
}

void TMainForm::FormActivate(TObject* Sender) {
  // Cleared before UpdateCountdown below, which derives the two flags anew from the date: in 2000
  // it sets Reached2000, from 2001 on CountdownOver as well. While the countdown runs, that call
  // also turns frame 0 into 1, so the animation starts again at Image1.
  Program.TrayFrame = 0;
  Program.Reached2000 = false;
  Program.CountdownOver = false;
  SetBorderStyle(TBorderStyle::bsNone);
  SetWidth(bmpClock->Width());
  SetHeight(bmpClock->Height());
  if (Program.YearEnd == 2001) {
    Ends2000->Checked = false;
    Ends2001->Checked = true;
  } else {
    Ends2000->Checked = true;
    Ends2001->Checked = false;
  }
  // Later activations reuse the record. Its existence also tells TimerTimer that an activation has
  // happened, and zeroing it leaves the tip empty until the first tick writes one.
  if (!Program.TrayIconData) {
    Program.TrayIconData = std::make_unique<NOTIFYICONDATA>();
    std::memset(Program.TrayIconData.get(), 0, sizeof(NOTIFYICONDATA));
  }
  NOTIFYICONDATA& d = *Program.TrayIconData;
  d.cbSize = sizeof(NOTIFYICONDATA);
  // The window handle and uID together identify the icon to the shell, so later modify and delete
  // calls must pass this same pair.
  d.hWnd = Handle();
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = WM_TRAYICON;
  d.hIcon = Image1->Picture().IconHandle();
  UpdateCountdown(Sender);
  Shell_NotifyIcon(NIM_ADD, &d);
  // Inverts the On Top mark and applies the result, so the mark must hold the opposite of the
  // wanted state when an activation begins. A stored true is flipped to false by LoadSettings and
  // comes back to true here.
  OnTopClick(Sender);
}

void TMainForm::ExitClick(TObject*) {
  // Comes before the save, so the icon is taken away even when the save throws.
  if (Program.TrayIconData) Shell_NotifyIcon(NIM_DELETE, Program.TrayIconData.get());
  if (!Program.SaveRefused) {
    // A refused save leaves the flag set and the program running, so that the user can mend
    // the cause and choose Exit again.
    Program.SaveRefused = true;
    // An exception here leaves the method before PostQuitMessage, which is what keeps the program
    // running.
    SaveSettings();
  } else {
    // Chosen again: one more try, then the program ends whatever the save meets, for the
    // menu must always let the user go. The cause has been told already.
    try {
      SaveSettings();
    } catch (const forms::ERegistryException&) {
    }
  }
  // This posts the request and returns; the loop ends afterwards, and TProgram::Run then calls
  // SaveFirstRun.
  PostQuitMessage(0);
}

// The left button starts a drag; any other button opens the menu. The press is stored in the
// sender's own coordinates, the same ones its move events use.
void TMainForm::FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button == TMouseButton::mbLeft) {
    Program.Dragging = true;
    Program.DragX = X;
    Program.DragY = Y;
    return;
  }
  // X and Y count from the control that was pressed, which may be a label or the image, so the
  // conversion needs Sender.
  TPoint at = ClientToScreen(Sender, {X, Y});
  ControlMenu->Popup(at.x, at.y);
}

// A press at X 40 followed by a move to X 55 shifts the window 15 to the right. The pointer is
// then over 40 again, so DragX stays valid for the next move without being updated.
void TMainForm::FormMouseMove(TObject*, TShiftState, int X, int Y) {
  if (!Program.Dragging) return;
  // Both from this one event: the pressed point ends up under the pointer again.
  int dx = X - Program.DragX;
  int dy = Y - Program.DragY;
  SetLeft(Left() + dx);
  SetTop(Top() + dy);
}

void TMainForm::FormMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  Program.Dragging = false;
}

// A control lying over the form gets the mouse itself, so its events are forwarded to keep the
// whole face draggable. Sender is passed on unchanged for the coordinate conversion.
void TMainForm::bmpClockMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y) {
  FormMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::bmpClockMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  FormMouseMove(Sender, Shift, X, Y);
}

void TMainForm::bmpClockMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                int Y) {
  FormMouseUp(Sender, Button, Shift, X, Y);
}

void TMainForm::DaysMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                              int Y) {
  FormMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::DaysMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  FormMouseMove(Sender, Shift, X, Y);
}

void TMainForm::DaysMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  FormMouseUp(Sender, Button, Shift, X, Y);
}

void TMainForm::HMSMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                             int Y) {
  FormMouseDown(Sender, Button, Shift, X, Y);
}

void TMainForm::HMSMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  FormMouseMove(Sender, Shift, X, Y);
}

void TMainForm::HMSMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  FormMouseUp(Sender, Button, Shift, X, Y);
}

void TMainForm::TrayIconMessage(TMessage& Msg) {
  // HideClick toggles Program.Hidden, so the visibility test is what makes a click bring the clock
  // back and never hide it.
  if (Msg.lParam == WM_LBUTTONDOWN && !Visible()) {
    HideClick(this);
    ShowWindow(Application->Handle(), SW_SHOW);
  }
  if (Msg.lParam == WM_RBUTTONDOWN && !Visible()) {
    // The message brings no pointer position, so the menu opens at a fixed distance from the
    // bottom right corner: at (924, 668) on a 1024 by 768 screen.
    ControlMenu->Popup(GetSystemMetrics(SM_CXSCREEN) - 100, GetSystemMetrics(SM_CYSCREEN) - 100);
  }
}

void TMainForm::TaskbarActivate(TObject*) {
  // Built like a left press on the icon, with 1 as the uID set in FormActivate. A clock already
  // visible ignores it.
  TMessage left_press{Handle(), WM_TRAYICON, 1, WM_LBUTTONDOWN};
  TrayIconMessage(left_press);
}

}  // namespace quorvel
