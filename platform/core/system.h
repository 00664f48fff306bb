// The seam between the library and the operating system: the services the core and the
// layers above it ask of it, so that none of them makes a system call of its own. POSIX
// answers them in platform/posix/; a backend may answer the clock itself (the headless one
// fakes it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/clock.h"

namespace forms {

class TSettingsStore;

class TSystem {
 public:
  virtual ~TSystem() = default;

  // Milliseconds on a clock that never jumps.
  virtual int64_t MonotonicMs() = 0;
  // The local date and time, in the zone as it is now: a zone changed while the program runs
  // is followed.
  virtual TLocalTime LocalTime() = 0;

  // Whether the program was asked from outside to end it (a logout, Ctrl-C) since the last
  // call. Such a request also wakes the backend's wait, so the loop sees it at once.
  virtual bool TakeEndRequest() = 0;

  // The program's name as it was started, and where `address` lies in the module that holds
  // it (its offset from the module's start, or the address itself when that is unknown): for
  // the box that reports a failure no handler caught.
  virtual std::string ProgramName() = 0;
  virtual uintptr_t ModuleOffset(const void* address) = 0;

  // The user's home folder.
  virtual std::string HomeFolder() = 0;
  // The store of the user's settings the registry calls work on.
  virtual std::unique_ptr<TSettingsStore> OpenSettingsStore() = 0;
};

// The services of the operating system this build is for, for what runs on them without
// picking a system itself (the headless backend): the folder of that system (posix/ or
// win32/) defines it, and a build links exactly one.
std::unique_ptr<TSystem> MakeHostSystem();

}  // namespace forms
