// A whole program on the headless display: a start date and a registry in, then events and
// clock steps, then what the user sees and what the registry holds.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/About.h"
#include "app/Main.h"
#include "app/program.h"
#include "platform/headless/headless_backend.h"
#include "tests/test_registry.h"

namespace quorvel::testing {

using namespace forms;

class TScenario {
 public:
  explicit TScenario(const TLocalTime& start, TSize screen = {1024, 768});
  ~TScenario();

  // The registry before start-up and after, on the store this build's program uses.
  TTestRegistry& Registry() { return registry_; }
  const TTestRegistry& Registry() const { return registry_; }
#ifndef _WIN32
  // The hive file's very text, for scenarios about the file itself: POSIX only.
  void SetHive(const std::string& text);
  std::string HiveText() const;
  std::filesystem::path THivePath() const {
    return registry_.HivePath();
  }
#endif

  // Start-up: both windows made, the clock window shown and activated.
  bool Start();
  // Start-up up to, not including, the first showing of the clock window.
  bool Create();
  void ShowClock();
  // Lets `ms` pass and handles what falls due.
  void Advance(int64_t ms);
  // One refresh interval.
  void Tick(int n = 1);
  void Process() {
    program_->App().ProcessMessages();
  }

  TMainForm& Main() const {
    return *Program.MainForm;
  }
  TAbout& About() const {
    return *Program.About;
  }
  THeadlessBackend& Display() {
    return backend_;
  }
  TApplication& App() {
    return program_->App();
  }

  // Pointer input at screen points, through the display as a user makes it.
  void Press(TPoint p, TMouseButton b = TMouseButton::mbLeft);
  void Release(TPoint p, TMouseButton b = TMouseButton::mbLeft);
  void Move(TPoint p);
  void Click(TPoint p);
  // A screen point inside a control of the clock window.
  TPoint On(const TControl* c, int x = 2, int y = 2) const;

  // Opens the context menu with a right press at `p` and, once it is up, chooses the item
  // with that caption ("" dismisses it with Escape).
  void ChooseFromMenu(TPoint p, const std::string& caption,
                      TMouseButton button = TMouseButton::mbRight);
  // The same in two parts, so that answers for what the item opens can be queued between.
  void QueueMenuChoice(TPoint p, const std::string& caption,
                       TMouseButton button = TMouseButton::mbRight);
  void OpenMenu(TPoint p, TMouseButton button = TMouseButton::mbRight) {
    Press(p, button);
  }
  // Inside a scripted step: clicks an item of the open context menu.
  void ClickMenuItem(const TMenuItem* item);
  // Script for the next modal window that opens: pick a colour (or cancel), press a button.
  void AnswerColor(std::optional<TColor> color);
  void AnswerMessageBox(const std::string& button, std::string* text = nullptr,
                        std::string* caption = nullptr, bool* stop_icon = nullptr);
  // A press and release of the button on the notification-area icon.
  void TrayClick(TMouseButton b = TMouseButton::mbLeft);
  // Opens the context menu from the icon (the clock hidden) and chooses the item.
  void ChooseFromTrayMenu(const std::string& caption);
  // Where the context menu stands when a right press on the icon opens it (then dismissed).
  TRect TrayMenuPlace();
  // The picture in the notification area, as a frame number 1..3 (0 for none or unknown).
  int TrayFrameShown() const;
  std::string TrayTip() const;
  bool TrayIconShown() const {
    return !backend_.Tray().empty();
  }

 private:
  THeadlessBackend backend_;
  TTestRegistry registry_;
  std::unique_ptr<TProgram> program_;
};

}  // namespace quorvel::testing
