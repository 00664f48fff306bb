#include "platform/posix/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/posix/end_signals.h"
#include "platform/posix/file_io.h"

namespace forms {

namespace {

int64_t MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TFileLock::TFileLock(const std::string& hive_path, int wait_ms) {
  const std::string folder = FolderOf(hive_path);
  if (int err = EnsureFolder(folder); err != 0) {
    Fail(err);
    return;
  }
  const std::string lock_path = hive_path + ".lock";
  fd_ = OpenLockFile(lock_path);
  if (fd_ < 0 && errno == EACCES) {
    // A lock file this user may not open (another user's, or no folder to make it in) must
    // not stop the save of a file the user may write: the copies of this user, which all meet
    // the same refusal, lock the folder instead.
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;  // nothing to lock: go on without
  }
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) {
    Fail(errno);
    return;
  }
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    Fail(EINVAL, "its lock file " + lock_path + " is not a regular file");
    return;
  }
  // Given its mode here, as the umask may have taken the owner's write bit from it.
  if (S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600 && st.st_uid == geteuid()) {
    fchmod(fd_, 0600);
  }
  Wait(wait_ms);
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) close(fd_);  // releases the lock
}

int TFileLock::OpenLockFile(const std::string& lock_path) {
  // Never through a link planted at the path, nor stalled by a FIFO there.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0600);
  if (fd >= 0) {
    // Root making it in another user's folder leaves it to that user, or the user's own
    // copies could never open it again.
    GiveToFolderOwner(fd, FolderOf(lock_path));
    return fd;
  }
  if (errno != EEXIST) return -1;
  fd = open(lock_path.c_str(), O_RDWR | flags);
  // A lock file that a strict umask left read-only still locks: flock needs no write access.
  if (fd < 0 && errno == EACCES) fd = open(lock_path.c_str(), O_RDONLY | flags);
  return fd;
}

// Without blocking, so that a holder that is stopped or hangs cannot hang this program, and a
// signal to end it ends the wait.
void TFileLock::Wait(int wait_ms) {
  const int64_t deadline = MonotonicMs() + std::max(wait_ms, 0);
  int64_t pause_ms = 1;
  for (;;) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) return Fail(errno);
    if (TEndSignals::Pending()) {
      Fail(EINTR);
      outcome_ = TOutcome::kEnded;
      return;
    }
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) {
      Fail(EWOULDBLOCK, "another program holds its lock");
      outcome_ = TOutcome::kHeld;
      return;
    }
    // Short at first, as another copy's transaction takes milliseconds.
    const int64_t ms = std::min(pause_ms, left);
    timespec pause{time_t(ms / 1000), long(ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);  // a signal cuts it short
    pause_ms = std::min<int64_t>(pause_ms * 2, 50);
  }
}

void TFileLock::Fail(int err, std::string why) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  outcome_ = TOutcome::kFailed;
  result_ = err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErrorFromErrno(err, ERROR_WRITE_FAULT);
  why_ = why.empty() ? std::strerror(err) : std::move(why);
}

}  // namespace forms
