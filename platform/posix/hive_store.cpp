#include "platform/posix/hive_store.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/posix/file_io.h"
#include "platform/posix/file_lock.h"

namespace forms {

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

TFileStamp StampOf(const struct stat& st) {
  auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return {true, 0, st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

TFileStamp StampOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return StampOf(st);
  TFileStamp stamp;
  if (errno != ENOENT) stamp.error = errno;
  return stamp;
}

// Makes a rename in the folder durable. Its failure is not reported: the rename is done, and
// the file at the path is the new one either way.
void SyncFolder(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The file that `path` names once its symbolic links are followed (where a dangling link's
// target would be), so that a settings file linked from elsewhere is written where it lives.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n < 0 || size_t(n) == sizeof target) return path;
    std::string to(target, size_t(n));
    path = to.starts_with('/') ? to : FolderOf(path) + "/" + to;
  }
  return path;
}

// Whether the file's mode lets no one write it, or lets this process not write it.
bool IsReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// The file keeps its group, and as root its owner too; where that is not allowed (a group the
// user is no member of) the new file has the user's.
void KeepOwnership(int fd, const struct stat& old) {
  int kept = fchown(fd, geteuid() == 0 ? old.st_uid : uid_t(-1), old.st_gid);
  (void)kept;
}

// A name beside the file that no earlier damaged file has taken.
std::string AsideName(const std::string& path) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char when[32];
  strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + when;
  std::string name = base;
  struct stat st;
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

THiveStore::THiveStore(std::string path) : path_(std::move(path)) {}

THiveStore::~THiveStore() {
  if (held_fd_ >= 0) close(held_fd_);
}

void THiveStore::Refresh() {
  const TFileStamp now = StampOfPath(path_);
  if (now == stamp_) return;
  if (now.error) {
    Refuse(now, CannotRead(Reason(now.error)));
    return;
  }
  if (!now.present) {
    Forget();
    return;
  }
  Read();
}

LONG THiveStore::Change(const TEdit& edit) {
  std::string lock_failure;
  LONG result = Locked(
      [&]() -> LONG {
        // A batch's changes are in memory only: reading the file would drop them.
        if (!batch_before_) Refresh();
        if (LONG r = Refusal(); r != ERROR_SUCCESS) return r;
        THive next = hive_;
        if (LONG r = edit(next); r != ERROR_SUCCESS) return r;
        if (batches_ > 0) {
          if (!batch_before_) batch_before_ = hive_;
          hive_ = std::move(next);
          return ERROR_SUCCESS;
        }
        return Write(std::move(next));
      },
      &lock_failure);
  if (!lock_failure.empty()) {
    Tell("The settings cannot be saved in " + path_ + " (" + lock_failure + ").");
  }
  return result;
}

LONG THiveStore::EndBatch() {
  if (batches_ == 0 || --batches_ > 0 || !batch_before_) return ERROR_SUCCESS;
  THive next = std::move(hive_);
  hive_ = std::move(*batch_before_);
  batch_before_.reset();
  std::string lock_failure;
  LONG result = Locked(
      [&]() -> LONG {
        if (LONG r = Refusal(); r != ERROR_SUCCESS) return r;
        return Write(std::move(next));
      },
      &lock_failure);
  if (!lock_failure.empty()) {
    Tell("The settings cannot be saved in " + path_ + " (" + lock_failure + ").");
  }
  return result;
}

LONG THiveStore::Refusal() {
  if (busy_) return ERROR_SHARING_VIOLATION;  // told when the wait ended
  if (refused_) return ERROR_ACCESS_DENIED;   // told when the file was found so
  if (read_only_) {
    Tell("The registry file " + path_ + " is read-only, so the settings are not saved.");
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

void THiveStore::Hold() {
  if (holds_++ > 0 || locked_) return;
  busy_ = false;
  TakeLock();
}

void THiveStore::Release() {
  if (holds_ == 0 || --holds_ > 0) return;
  Pause();
  busy_ = false;  // the next hold waits for the lock again
}

void THiveStore::Pause() {
  if (!held_lock_) return;
  held_lock_.reset();
  locked_ = false;
}

void THiveStore::Resume() {
  if (holds_ == 0 || held_lock_ || locked_ || busy_) return;
  TakeLock();
}

void THiveStore::TakeLock() {
  auto lock = std::make_unique<TFileLock>(path_, lock_wait_ms_);
  if (!lock->Ok()) {
    // Each transaction then locks for itself, and says why it cannot; but none waits again
    // for a holder that did not let go, or once the program is to end.
    NoteLockOutcome(*lock);
    return;
  }
  held_lock_ = std::move(lock);
  locked_ = true;
}

void THiveStore::NoteLockOutcome(const TFileLock& lock) {
  using TOutcome = TFileLock::TOutcome;
  if (lock.Outcome() != TOutcome::kHeld && lock.Outcome() != TOutcome::kEnded) return;
  if (holds_ > 0) busy_ = true;
  if (lock.Outcome() == TOutcome::kHeld) {
    Tell("The registry file " + path_ +
         " is locked by another program that does not let go of it, " +
         "so the settings cannot be saved for now.");
  }
}

LONG THiveStore::Locked(const std::function<LONG()>& body, std::string* lock_failure) {
  if (locked_) return body();
  if (busy_) return ERROR_SHARING_VIOLATION;
  TFileLock lock(path_, lock_wait_ms_);
  if (!lock.Ok()) {
    NoteLockOutcome(lock);
    if (lock_failure && lock.Outcome() == TFileLock::TOutcome::kFailed) {
      *lock_failure = lock.Why();
    }
    return lock.Result();
  }
  // Let go of the flag however the body ends: the lock itself goes with `lock`.
  struct TUnlock {
    bool& locked;
    ~TUnlock() { locked = false; }
  };
  locked_ = true;
  TUnlock unlock{locked_};
  return body();
}

void THiveStore::Read() {
  // Without blocking, so that a FIFO at the path cannot stall the program.
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    const int err = errno;
    if (fd >= 0) close(fd);
    if (err == ENOENT) return Forget();  // gone since it was looked at
    return Refuse(StampOfPath(path_), CannotRead(Reason(err)));
  }
  const TFileStamp stamp = StampOf(st);
  std::string why, bytes;
  if (!S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else if (size_t(st.st_size) <= kMaxHiveBytes && !ReadAll(fd, bytes, kMaxHiveBytes + 1)) {
    why = Reason(errno);
  }
  if (!why.empty()) {
    close(fd);
    return Refuse(stamp, CannotRead(why));
  }
  std::optional<THive> parsed;
  if (size_t(st.st_size) > kMaxHiveBytes || bytes.size() > kMaxHiveBytes) {
    why = "it is larger than 1 MiB";
  } else {
    parsed = ParseHive(bytes, &why);
  }
  if (!parsed) {
    close(fd);
    return SetAside(stamp, why);
  }
  Adopt(std::move(*parsed), fd, stamp, IsReadOnly(path_, st));
}

void THiveStore::SetAside(const TFileStamp& damaged, const std::string& why) {
  const std::string not_set_aside = "The registry file " + path_ + " could not be read (" + why +
                                    ") nor set aside; settings will not be saved until it is " +
                                    "mended or removed.";
  if (!locked_) {
    // Look again under the lock: another running copy may have set it aside already.
    auto again = [&] {
      Refresh();
      return ERROR_SUCCESS;
    };
    if (Locked(again) != ERROR_SUCCESS) {
      Refuse(damaged, not_set_aside);
    }
    return;
  }
  // A linked file is set aside where it lives, so that the link finds the new one.
  const std::string target = FollowLinks(path_);
  const std::string aside = AsideName(target);
  int err = fault_ ? fault_("set-aside") : 0;
  if (err == 0 && rename(target.c_str(), aside.c_str()) != 0) err = errno;
  if (err != 0) return Refuse(damaged, not_set_aside);
  SyncFolder(FolderOf(target));
  Forget();
  Tell("The registry file " + path_ + " could not be read (" + why + "), so it was set aside as " +
       aside + " and the settings start afresh.");
}

std::string THiveStore::CannotRead(const std::string& why) const {
  return "The registry file " + path_ + " cannot be read (" + why +
         "), so it is left as it is; the settings start afresh and are not saved.";
}

void THiveStore::Refuse(const TFileStamp& stamp, const std::string& sentence) {
  Forget();
  stamp_ = stamp;
  refused_ = true;
  Tell(sentence);
}

LONG THiveStore::Write(THive next) {
  const std::string text = FormatHive(next);
  if (text.size() > kMaxHiveBytes) return ERROR_NO_SYSTEM_RESOURCES;  // it could not be read
  // Through a link at the path to the file it names, so that the link stays.
  const std::string target = FollowLinks(path_);
  const std::string temp = target + ".tmp";
  auto fail = [&](int fd, int err) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return WriteFailed(err);
  };
  if (int err = fault_ ? fault_("write-temp") : 0) return WriteFailed(err);
  struct stat old;
  const bool replaces = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  unlink(temp.c_str());  // left by a crash; the lock says no one else is writing it
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(fd, errno);
  // The file keeps its mode and group; a new one is its owner's alone. fchmod because the
  // umask can take bits from the mode given to open.
  if (replaces) {
    KeepOwnership(fd, old);
  } else {
    GiveToFolderOwner(fd, FolderOf(target));
  }
  if (fchmod(fd, replaces ? old.st_mode & 07777 : 0600) != 0 || !WriteAll(fd, text) ||
      fsync(fd) != 0) {
    return fail(fd, errno);
  }
  if (int err = fault_ ? fault_("rename") : 0) return fail(fd, err);
  if (rename(temp.c_str(), target.c_str()) != 0) return fail(fd, errno);
  SyncFolder(FolderOf(target));
  // Stamped after the rename, which changes the file's ctime; without a stamp the next
  // refresh reads the file again.
  struct stat st;
  Adopt(std::move(next), fd, fstat(fd, &st) == 0 ? StampOf(st) : TFileStamp{}, false);
  return ERROR_SUCCESS;
}

LONG THiveStore::WriteFailed(int err) {
  Tell("The settings cannot be saved in " + path_ + " (" + Reason(err) + ").");
  return ErrorFromErrno(err, ERROR_WRITE_FAULT);
}

void THiveStore::Adopt(THive hive, int fd, const TFileStamp& stamp, bool read_only) {
  hive_ = std::move(hive);
  if (held_fd_ >= 0) close(held_fd_);
  held_fd_ = fd;
  stamp_ = stamp;
  refused_ = false;
  read_only_ = read_only;
}

void THiveStore::Forget() {
  hive_ = THive();
  if (held_fd_ >= 0) close(held_fd_);
  held_fd_ = -1;
  stamp_ = {};
  refused_ = false;
  read_only_ = false;
}

void THiveStore::Tell(const std::string& sentence) {
  if (told_.insert(sentence).second) notices_.push_back(sentence);
}

}  // namespace forms
