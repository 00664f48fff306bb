// A process that takes the hive file's lock and stops itself, as a copy of the program
// stopped with SIGSTOP (or hanging) would keep it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quorvel::testing {

// The holder's pid once it holds the lock and is stopped, or -1; the caller kills it.
inline pid_t StoppedLockHolder(const std::string& hive) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    int fd = open((hive + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    (void)!write(ready[1], "l", 1);
    raise(SIGSTOP);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  const bool locked = child > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  int status = 0;
  if (!locked || waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    return -1;
  }
  return child;
}

inline void EndLockHolder(pid_t holder) {
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
}

}  // namespace quorvel::testing
