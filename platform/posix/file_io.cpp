/*
 * Moves whole buffers through file descriptors and prepares folders for the files. EnsureFolder
 * climbs by FolderOf to an ancestor that exists, then creates downwards, passing each new folder
 * to GiveToFolderOwner. ReadAll and WriteAll loop over partial transfers and retry after EINTR.
 */
#include "platform/posix/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace forms {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", not an empty string, so the climb in EnsureFolder ends at a folder that
  // exists.
  return slash == 0 ? "/" : path.substr(0, slash);
}

int EnsureFolder(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  if (int err = EnsureFolder(FolderOf(dir)); err != 0) return err;
  // EEXIST means something else made it since the stat, so its mode and owner are left alone.
  if (mkdir(dir.c_str(), 0700) != 0) return errno == EEXIST ? 0 : errno;
  if (int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
    fchmod(fd, 0700);  // the umask may have taken bits the owner needs
    GiveToFolderOwner(fd, FolderOf(dir));
    close(fd);
  }
  return 0;
}

void GiveToFolderOwner(int fd, const std::string& folder) {
  struct stat st;
  if (geteuid() != 0 || stat(folder.c_str(), &st) != 0 || st.st_uid == 0) return;
  int given = fchown(fd, st.st_uid, st.st_gid);
  (void)given;  // it stays root's, as before
}

bool ReadAll(int fd, std::string& out, size_t limit) {
  char buffer[8192];
  // The limit counts what `out` already holds: with 100 bytes in it and a limit of 150, at most 50
  // are read.
  while (out.size() < limit) {
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
    if (n == 0) return true;
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) out.append(buffer, size_t(n));
  }
  return true;
}

bool WriteAll(int fd, std::string_view text, TWriteCall write_call) {
  if (!write_call) write_call = ::write;
  while (!text.empty()) {
    ssize_t n = write_call(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    // A short write is no failure; the loop goes on with the rest.
    text.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace forms
