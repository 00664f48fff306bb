#include "app/About.h"

#include "app/Main.h"
#include "platform/core/application.h"
#include "platform/winapi/notify_icon.h"
#include "platform/winapi/window_calls.h"

namespace quorvel {

TAbout::TAbout(TComponent* owner) : TForm(owner) {
  Field("Image1", Image1);
  Field("Title", Title);
  Field("Copyright", Copyright);
  Field("TY", TY);
  Field("Label1", Label1);
  Field("Label2", Label2);
  Field("Label3", Label3);
  Publish("FormClick", &TAbout::FormClick);
  Publish("TitleClick", &TAbout::TitleClick);
  Publish("CopyrightClick", &TAbout::CopyrightClick);
  Publish("Image1Click", &TAbout::Image1Click);
  Publish("TYClick", &TAbout::TYClick);
  Publish("Label1Click", &TAbout::Label1Click);
  Publish("Label2Click", &TAbout::Label2Click);
  Publish("Label3Click", &TAbout::Label3Click);
}

void TAbout::FormClick(TObject*) {
  if (Program.CountdownOver) {
    // The program ends here without saving; it leaves no icon behind in the tray.
    if (Program.TrayIconData) Shell_NotifyIcon(NIM_DELETE, Program.TrayIconData.get());
    PostQuitMessage(0);
    return;
  }
  TForm::Hide();
  // The About command inverted the mark for the clock's next activation to apply. When
  // the clock has been activated since (inside this hide, or by a click before), the mark
  // is applied already, and inverting it again would leave it against the real stacking.
  TMainForm* clock = Program.MainForm;
  if (clock->OnTop->Checked != clock->Topmost()) clock->OnTop->Checked = !clock->OnTop->Checked;
}

void TAbout::TitleClick(TObject* Sender) {
  FormClick(Sender);
}
void TAbout::CopyrightClick(TObject* Sender) {
  FormClick(Sender);
}
void TAbout::Image1Click(TObject* Sender) {
  FormClick(Sender);
}
void TAbout::TYClick(TObject* Sender) {
  FormClick(Sender);
}
void TAbout::Label1Click(TObject* Sender) {
  FormClick(Sender);
}
void TAbout::Label2Click(TObject* Sender) {
  FormClick(Sender);
}
void TAbout::Label3Click(TObject* Sender) {
  FormClick(Sender);
}

}  // namespace quorvel
