#include "platform/posix/posix_system.h"

#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/hive_file_store.h"
#include "platform/posix/local_clock.h"

namespace forms {

int64_t TPosixSystem::MonotonicMs() {
  return SystemMonotonicMs();
}

TLocalTime TPosixSystem::LocalTime() {
  return SystemLocalTime();
}

std::string TPosixSystem::ProgramName() {
  return program_invocation_short_name;
}

uintptr_t TPosixSystem::ModuleOffset(const void* address) {
  Dl_info info{};
  uintptr_t offset = reinterpret_cast<uintptr_t>(address);
  if (address && dladdr(address, &info) && info.dli_fbase) {
    offset -= reinterpret_cast<uintptr_t>(info.dli_fbase);
  }
  return offset;
}

std::string TPosixSystem::HomeFolder() {
  return UserHomeFolder();
}

std::unique_ptr<TSettingsStore> TPosixSystem::OpenSettingsStore() {
  return std::make_unique<THiveFileStore>(DefaultHivePath());
}

bool TPosixSystem::WaitForInput(int fd, int timeout_ms) {
  // A negative descriptor is left out by poll: no end signals, no zone watch.
  pollfd fds[3] = {{fd, POLLIN, 0}, {end_signals_.Fd(), POLLIN, 0}, {ZoneWatchFd(), POLLIN, 0}};
  int ready = poll(fds, 3, timeout_ms);
  if (ready < 0) return false;
  ZoneWatchLooked(fds[2].revents != 0);
  return ready > 0 && fds[0].revents;
}

std::unique_ptr<TSystem> MakeHostSystem() {
  return std::make_unique<TPosixSystem>();
}

std::string UserHomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : "";
  }
  return home;
}

}  // namespace forms
