// The refresh: the time left to 1 January of the target year, and the year ends.
#include "app/About.h"
#include "app/Main.h"
#include "app/tick_text.h"
#include "platform/core/application.h"

namespace quorvel {

namespace {

const char kReminder[] =
    "We see you have enjoyed usng this product.  Do you not think it is time you sent the $5 US "
    "to the address below.";

}  // namespace

void TMainForm::UpdateCountdown(TObject* Sender) {
  TLocalTime now = Now();
  int Y = now.year, M = now.month, D = now.day;
  // Every month counts 30 days, December 31, every year 365.
  int N = 365 * (Program.YearEnd - Y - 1) + 30 * (12 - M) + 31 - D;
  if (Y > 1999) Disable2000(Sender, Y);
  if (Y > 2000) {
    Program.CountdownOver = true;
    Disable2000(Sender, Y);
  } else {
    // The count is 16 bits wide, so it never takes more than five digits; a target
    // already passed shows 0 days rather than a wrapped count.
    char text[40];
    *PutUnsigned(text, N < 0 ? 0u : unsigned(uint16_t(N))) = '\0';
    Days->SetCaption(text);
    FormatTimeLeft(text, 23 - now.hour, 59 - now.minute, 59 - now.second);
    HMS->SetCaption(text);
    Program.TrayFrame = Program.TrayFrame + 1;
    if (Program.TrayFrame > 4) Program.TrayFrame = 1;
    TImage* frames[] = {Image1, Image2, Image3, Image2};
    if (Program.TrayIconData) {
      Program.TrayIconData->hIcon = frames[Program.TrayFrame - 1]->Picture().IconHandle();
    }
  }
  if (Program.TrayIconData) Shell_NotifyIcon(NIM_MODIFY, Program.TrayIconData.get());
}

void TMainForm::TimerTimer(TObject* Sender) {
  if (first_run_) SaveFirstRun();
  if (!Program.TrayIconData) return;  // no activation yet
  UpdateCountdown(Sender);
  // Cut to the field; the modify of the next refresh carries it to the shell.
  JoinTip(Program.TrayIconData->szTip, sizeof Program.TrayIconData->szTip, Days->Caption(),
          HMS->Caption());
  if (Program.Hidden) HideForm(Sender);
}

void TMainForm::Ends2000Click(TObject* Sender) {
  Ends2000->Checked = true;
  Ends2001->Checked = false;
  if (Program.YearEnd == 2001) {
    Program.YearEnd = 2000;
    UpdateCountdown(Sender);
  }
}

void TMainForm::Ends2001Click(TObject* Sender) {
  Ends2000->Checked = false;
  Ends2001->Checked = true;
  if (Program.YearEnd == 2000) {
    Program.YearEnd = 2001;
    UpdateCountdown(Sender);
  }
}

void TMainForm::ControlMenuPopup(TObject* Sender) {
  if (Program.Reached2000) {
    Ends2000->Enabled = false;
    Ends2001Click(Sender);
  }
}

void TMainForm::Disable2000(TObject* Sender, int Year) {
  Program.Reached2000 = true;
  if (Year > 2000) DisableAll(Sender);
}

void TMainForm::DisableAll(TObject* Sender) {
  if (Program.CountdownOver) {
    Program.About->TY->SetCaption(kReminder);
    Timer->SetEnabled(false);
  }
  About1Click(Sender);
}

}  // namespace quorvel
