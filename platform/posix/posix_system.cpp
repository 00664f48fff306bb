/*
 * Passes clock, home and settings calls to helpers; only the wait has logic of its own. One poll
 * covers the input, the end signals and the zone watch. The clock is told the outcome, so its next
 * local time reading skips the watch.
 */
#include "platform/posix/posix_system.h"

#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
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

// With a module loaded at 0x400000, 0x401234 gives 0x1234; null or an address in no loaded module
// comes back unchanged.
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

bool TPosixSystem::WaitForInput(int fd, int timeout_ms, std::span<TWaitFd> more) {
  // A negative descriptor is left out by poll: no end signals, no zone watch, or a backend's
  // that is closed. The backend's own come after the fixed ones.
  constexpr size_t kFixed = 3;
  constexpr size_t kMostMore = 4;
  const size_t extra = std::min(more.size(), kMostMore);
  pollfd fds[kFixed + kMostMore] = {
      {fd, POLLIN, 0}, {end_signals_.Fd(), POLLIN, 0}, {ZoneWatchFd(), POLLIN, 0}};
  for (size_t i = 0; i < extra; ++i) fds[kFixed + i] = {more[i].fd, more[i].events, 0};
  const int ready = poll(fds, kFixed + extra, timeout_ms);
  // Entries past the fourth are not polled; they get 0, as all do after a timeout or a failure, so
  // no old events remain.
  for (size_t i = 0; i < more.size(); ++i) {
    more[i].revents = ready > 0 && i < extra ? fds[kFixed + i].revents : 0;
  }
  if (ready < 0) return false;
  ZoneWatchLooked(fds[2].revents != 0);
  // POLLHUP and POLLERR count too, so a hung-up input also returns true.
  return ready > 0 && fds[0].revents;
}

std::unique_ptr<TSystem> MakeHostSystem() {
  return std::make_unique<TPosixSystem>();
}

std::string UserHomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // A user without an entry gets an empty home.
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : "";
  }
  return home;
}

}  // namespace forms
