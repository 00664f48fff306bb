// The window commands of the context menu: On Top, Hide, the two colours, About.
#include "app/About.h"
#include "app/Main.h"
#include "platform/core/application.h"
#include "platform/winapi/message_box.h"
#include "platform/winapi/window_calls.h"

namespace quorvel {

void TMainForm::OnTopClick(TObject*) {
  OnTop->Checked = !OnTop->Checked;
  // SWP_NOMOVE and SWP_NOSIZE make the call ignore the position and size passed, so it changes the
  // stacking and shows the window.
  BOOL ok = SetWindowPos(Application->Handle(), OnTop->Checked ? HWND_TOPMOST : HWND_NOTOPMOST,
                         Left(), Top(), 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
  if (!ok)
    MessageBox(Application->Handle(), "SetWindowPos to OnTop failed", "Set On Top", MB_OKCANCEL);
}

void TMainForm::HideClick(TObject* Sender) {
  Program.Hidden = !Program.Hidden;
  HideForm(Sender);
}

// Applies Program.Hidden without changing it, so TimerTimer can repeat it on ticks while the clock
// is hidden.
void TMainForm::HideForm(TObject*) {
  Hide->Checked = Program.Hidden;
  SetVisible(!Program.Hidden);
}

void TMainForm::clrLEDClick(TObject*) {
  if (!ColorDialog1->Execute()) return;
  HMS->Font().SetColor(ColorDialog1->Color);
  Days->Font().SetColor(ColorDialog1->Color);
}

void TMainForm::BackGroundColorClick(TObject*) {
  if (!ColorDialog1->Execute()) return;
  HMS->SetColor(ColorDialog1->Color);
  Days->SetColor(ColorDialog1->Color);
}

void TMainForm::About1Click(TObject*) {
  // Inverted beforehand because the clock's next activation runs OnTopClick, which inverts it back
  // and applies it. DisableAll comes through here too.
  OnTop->Checked = !OnTop->Checked;
  Program.About->Show();
}

}  // namespace quorvel
