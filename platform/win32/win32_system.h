// The operating-system services on Windows: the tick count and the local time, the console's
// end requests and the wait they end, the program's module, the user's profile folder and
// the real registry of the current user. The header stays free of <windows.h>, whose macros
// clash with the library's names, so that tests and the backend above may include it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/system.h"

namespace forms {

class TWin32System : public TSystem {
 public:
  // Installs the console control handler for as long as the object lives.
  TWin32System();
  ~TWin32System() override;
  TWin32System(const TWin32System&) = delete;
  TWin32System& operator=(const TWin32System&) = delete;

  int64_t MonotonicMs() override;
  TLocalTime LocalTime() override;
  bool TakeEndRequest() override;
  std::string ProgramName() override;
  uintptr_t ModuleOffset(const void* address) override;
  std::string HomeFolder() override;
  std::unique_ptr<TSettingsStore> OpenSettingsStore() override;

  // The wait of the window system: sleeps until a message comes to this thread's queue, an
  // end request comes, or `timeout_ms` pass (-1: no limit). True when a message came.
  bool WaitForInput(int timeout_ms);

  // What the console's handler does at Ctrl-C, Ctrl-Break, a closed console, a logoff or a
  // shutdown: asks the program to end, and wakes the wait. A test asks so itself.
  static void RequestEnd();
};

}  // namespace forms
