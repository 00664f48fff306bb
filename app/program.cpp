/*
 * Builds the clock and About windows and runs the message loop. Start resets the shared Program
 * state and must succeed before Run. A failure while building is shown to the user and makes Start
 * return false.
 */
#include "app/program.h"

#include "app/About.h"
#include "app/Main.h"
#include "platform/registry/registry.h"
#include "platform/winapi/message_box.h"

namespace quorvel {

using forms::TObject;

TProgram::~TProgram() {
  // The handler captures this object, so it must not outlive it.
  forms::RegistrySetNoticeHandler(nullptr);
}

bool TProgram::Start() {
  Program = TProgramState{};
  app_.SetTitle("Quorvel");
  Program.YearEnd = 2001;
  forms::RegistrySetNoticeHandler([this](const std::string& notice) {
    forms::MessageBox(app_.Handle(), notice, app_.Title(), forms::MB_OK);
  });
  try {
    app_.CreateForm(Program.MainForm);
    app_.CreateForm(Program.About);
    app_.OnTaskbarActivate = [](TObject* sender) { Program.MainForm->TaskbarActivate(sender); };
  } catch (const std::exception& e) {
    app_.ShowFatalError(e);
    return false;
  }
  return true;
}

int TProgram::Run() {
  app_.Run();
  // Ended before its first refresh: a first run's settings are written all the same.
  if (Program.MainForm) Program.MainForm->SaveFirstRun();
  return app_.ExitCode();
}

}  // namespace quorvel
