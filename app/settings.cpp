// The settings, kept per user in the registry under Software\Brevantis\Quorvel.
#include "app/Main.h"
#include "platform/registry/registry_object.h"

namespace quorvel {

void TMainForm::SaveSettings() {
  TRegistry reg;
  // Nothing is written unless every key of the path opened: never into the wrong key.
  if (!reg.OpenKey("Software", true)) return;
  if (!reg.OpenKey("Brevantis", true)) return;
  if (!reg.OpenKey("Quorvel", true)) return;
  reg.WriteInteger("Top", Top());
  reg.WriteInteger("Left", Left());
  reg.WriteBool("Hidden", Program.Hidden);
  reg.WriteBool("OnTop", OnTop->Checked);
  // The next activation's On Top command inverts the mark back and applies it.
  OnTop->Checked = !OnTop->Checked;
  int year = (Program.YearEnd == 2000 || Program.YearEnd == 2001) ? Program.YearEnd : 2001;
  reg.WriteInteger("YearEnd", year);
  reg.WriteInteger("LED Color", int32_t(HMS->Font().Color()));
  reg.WriteInteger("Background Color", int32_t(HMS->Color()));
  SaveFirstRun();
}

void TMainForm::SaveFirstRun() {
  // Taken out first: a box that tells of a failed write runs the loop, and its ticks come
  // here again.
  std::unique_ptr<forms::TRegistryBatch> batch = std::move(first_run_);
}

void TMainForm::LoadSettings() {
  TRegistry reg;
  // What a first run saves goes to the file in one transaction: one fsync of the file and
  // one of its folder, not two for every key and value; and only once the clock shows.
  auto batch = std::make_unique<forms::TRegistryBatch>();
  reg.OpenKey("Software", false);
  if (!reg.OpenKey("Brevantis", false)) SaveSettings();
  if (!reg.OpenKey("Quorvel", false)) {
    SaveSettings();
    first_run_ = std::move(batch);
    return;
  }
  SetTop(reg.ReadInteger("Top"));
  SetLeft(reg.ReadInteger("Left"));
  Program.Hidden = reg.ReadBool("Hidden");
  OnTop->Checked = reg.ReadBool("OnTop");
  OnTop->Checked = !OnTop->Checked;
  Program.YearEnd = uint16_t(reg.ReadInteger("YearEnd"));
  HMS->Font().SetColor(TColor(reg.ReadInteger("LED Color")));
  HMS->SetColor(TColor(reg.ReadInteger("Background Color")));
  Days->Font().SetColor(TColor(reg.ReadInteger("LED Color")));
  Days->SetColor(TColor(reg.ReadInteger("Background Color")));
}

}  // namespace quorvel
