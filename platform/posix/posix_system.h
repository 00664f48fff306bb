// The operating-system services on POSIX: the computer's clocks, the end signals and the wait
// they end, the program's name and module, the user's home and the hive file of settings.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/core/system.h"
#include "platform/posix/end_signals.h"

namespace forms {

class TPosixSystem : public TSystem {
 public:
  int64_t MonotonicMs() override;
  TLocalTime LocalTime() override;
  bool TakeEndRequest() override { return end_signals_.Take(); }
  std::string ProgramName() override;
  uintptr_t ModuleOffset(const void* address) override;
  std::string HomeFolder() override;
  std::unique_ptr<TSettingsStore> OpenSettingsStore() override;

  // A descriptor the backend has the wait watch beside its own (a message bus): the poll()
  // events it waits for, and those that came.
  struct TWaitFd {
    int fd = -1;
    short events = 0;
    short revents = 0;
  };

  // The wait of a window system whose input comes on `fd`: sleeps until the fd is readable,
  // one of `more` is ready, an end request comes, or `timeout_ms` pass (-1: no limit; 0: only
  // a look). True when the fd is readable; each of `more` says what came on it. An
  // interrupted wait just returns early; the core's loop comes back.
  bool WaitForInput(int fd, int timeout_ms, std::span<TWaitFd> more = {});

 private:
  TEndSignals end_signals_;
};

// $HOME, or the password database's home of the user when it is unset or empty.
std::string UserHomeFolder();

}  // namespace forms
