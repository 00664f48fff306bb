#include "platform/posix/end_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace forms {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int write_fd = -1;                    // for the handler, which may touch nothing else
volatile sig_atomic_t signalled = 0;  // so that an idle loop need not read the pipe
struct sigaction previous[3];

void OnSignal(int signal_number) {
  int saved = errno;
  signalled = 1;
  unsigned char byte = static_cast<unsigned char>(signal_number);
  if (write_fd >= 0) (void)!write(write_fd, &byte, 1);  // a full pipe has said it already
  errno = saved;
}

}  // namespace

TEndSignals::TEndSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the default action stays
  read_fd_ = fds[0];
  write_fd = fds[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

TEndSignals::~TEndSignals() {
  if (read_fd_ < 0) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  close(write_fd);
  write_fd = -1;
  close(read_fd_);
}

bool TEndSignals::Pending() {
  return signalled != 0;
}

bool TEndSignals::Take() {
  if (read_fd_ < 0 || !signalled) return false;
  signalled = 0;
  unsigned char buffer[16];
  while (read(read_fd_, buffer, sizeof buffer) > 0) {
  }
  return true;
}

}  // namespace forms
