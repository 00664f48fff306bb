#include "platform/registry/hive_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace forms {

namespace {

LONG ErrorFromErrno(int err, LONG fallback) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    default:
      return fallback;
  }
}

TFileStamp StampOf(const struct stat& st) {
  auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return {true, st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

LONG EnsureFolder(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
  if (errno != ENOENT) return ErrorFromErrno(errno, ERROR_WRITE_FAULT);
  if (LONG result = EnsureFolder(FolderOf(dir)); result != ERROR_SUCCESS) return result;
  if (mkdir(dir.c_str(), 0700) != 0) {
    return errno == EEXIST ? ERROR_SUCCESS : ErrorFromErrno(errno, ERROR_WRITE_FAULT);
  }
  chmod(dir.c_str(), 0700);  // the umask may have taken bits the owner needs
  return ERROR_SUCCESS;
}

// Makes a rename in the folder durable. Its failure is not reported: the rename is done, and
// the file at the path is the new one either way.
void SyncFolder(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool ReadAll(int fd, std::string& out) {
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) out.append(buffer, size_t(n));
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) text.remove_prefix(size_t(n));
  }
  return true;
}

// A name beside the hive that no earlier damaged file has taken.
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

// An exclusive flock on "<hive>.lock", which serialises the transactions of running copies.
// The hive itself is never locked, as it is replaced by every write.
class FileLock {
 public:
  explicit FileLock(const std::string& hive_path) {
    result_ = EnsureFolder(FolderOf(hive_path));
    if (result_ != ERROR_SUCCESS) return;
    fd_ = open((hive_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      result_ = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
      return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        result_ = ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  LONG result() const { return result_; }

 private:
  int fd_ = -1;
  LONG result_ = ERROR_SUCCESS;
};

}  // namespace

THiveStore::~THiveStore() {
  if (held_fd_ >= 0) close(held_fd_);
}

LONG THiveStore::Refresh() {
  struct stat st;
  TFileStamp now;
  if (stat(path_.c_str(), &st) == 0) {
    now = StampOf(st);
  } else if (errno != ENOENT) {
    return ErrorFromErrno(errno, ERROR_READ_FAULT);
  }
  if (now == stamp_) return ERROR_SUCCESS;
  if (!now.present) {
    Forget();
    return ERROR_SUCCESS;
  }
  return Read();
}

LONG THiveStore::Change(const Edit& edit) {
  return Locked([&]() -> LONG {
    if (LONG result = Refresh(); result != ERROR_SUCCESS) return result;
    if (damaged_) return ERROR_ACCESS_DENIED;
    THive next = hive_;
    if (LONG result = edit(next); result != ERROR_SUCCESS) return result;
    return Write(std::move(next));
  });
}

LONG THiveStore::Locked(const std::function<LONG()>& body) {
  FileLock lock(path_);
  if (lock.result() != ERROR_SUCCESS) return lock.result();
  locked_ = true;
  LONG result = body();
  locked_ = false;
  return result;
}

LONG THiveStore::Read() {
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return ErrorFromErrno(errno, ERROR_READ_FAULT);
    Forget();
    return ERROR_SUCCESS;
  }
  struct stat st;
  std::string bytes;
  if (fstat(fd, &st) != 0 || !ReadAll(fd, bytes)) {
    int err = errno;
    close(fd);
    return ErrorFromErrno(err, ERROR_READ_FAULT);
  }
  std::string why;
  std::optional<THive> parsed = ParseHive(bytes, &why);
  if (!parsed) {
    close(fd);
    return SetAside(StampOf(st), why);
  }
  Adopt(std::move(*parsed), fd, StampOf(st));
  return ERROR_SUCCESS;
}

LONG THiveStore::SetAside(const TFileStamp& damaged, const std::string& why) {
  if (!locked_) {
    // Look again under the lock: another running copy may have set it aside already.
    FileLock lock(path_);
    if (lock.result() != ERROR_SUCCESS) return KeepDamaged(damaged, why);
    locked_ = true;
    LONG result = Refresh();
    locked_ = false;
    return result;
  }
  const std::string aside = AsideName(path_);
  if ((fault_ && fault_("set-aside")) || rename(path_.c_str(), aside.c_str()) != 0) {
    return KeepDamaged(damaged, why);
  }
  SyncFolder(FolderOf(path_));
  Forget();
  notices_.push_back("The registry file " + path_ + " could not be read (" + why +
                     "), so it was set aside as " + aside + " and the settings start afresh.");
  return ERROR_SUCCESS;
}

// Reads see an empty hive and writes are refused, so the file is never overwritten.
LONG THiveStore::KeepDamaged(const TFileStamp& damaged, const std::string& why) {
  Forget();
  stamp_ = damaged;
  damaged_ = true;
  notices_.push_back("The registry file " + path_ + " could not be read (" + why +
                     ") nor set aside; settings will not be saved until it is mended or removed.");
  return ERROR_SUCCESS;
}

LONG THiveStore::Write(THive next) {
  const std::string text = FormatHive(next);
  const std::string temp = path_ + ".tmp";
  auto fail = [&](int fd, LONG result) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return result;
  };
  if (fault_ && fault_("write-temp")) return ERROR_WRITE_FAULT;
  unlink(temp.c_str());  // left by a crash; the lock says no one else is writing it
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(fd, ErrorFromErrno(errno, ERROR_WRITE_FAULT));
  // fchmod because the umask can take bits from the mode given to open.
  if (fchmod(fd, 0600) != 0 || !WriteAll(fd, text) || fsync(fd) != 0) {
    return fail(fd, ErrorFromErrno(errno, ERROR_WRITE_FAULT));
  }
  if (fault_ && fault_("rename")) return fail(fd, ERROR_WRITE_FAULT);
  if (rename(temp.c_str(), path_.c_str()) != 0) {
    return fail(fd, ErrorFromErrno(errno, ERROR_WRITE_FAULT));
  }
  SyncFolder(FolderOf(path_));
  // Stamped after the rename, which changes the file's ctime; without a stamp the next
  // refresh reads the file again.
  struct stat st;
  Adopt(std::move(next), fd, fstat(fd, &st) == 0 ? StampOf(st) : TFileStamp{});
  return ERROR_SUCCESS;
}

void THiveStore::Adopt(THive hive, int fd, const TFileStamp& stamp) {
  hive_ = std::move(hive);
  if (held_fd_ >= 0) close(held_fd_);
  held_fd_ = fd;
  stamp_ = stamp;
  damaged_ = false;
}

void THiveStore::Forget() {
  hive_ = THive();
  if (held_fd_ >= 0) close(held_fd_);
  held_fd_ = -1;
  stamp_ = {};
  damaged_ = false;
}

}  // namespace forms
