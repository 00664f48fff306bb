// The application object of a program with windows: the core's, with its failures shown in
// message boxes. Its notification area is NotificationArea().
#pragma once

#include "platform/core/application.h"

namespace forms {

class TGuiApplication : public TApplication {
 public:
  using TApplication::TApplication;
  void ShowErrorBox(HWND owner, const std::string& text, const std::string& caption) override;
};

}  // namespace forms
