#include "platform/posix/file_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace forms {

bool ReadAll(int fd, std::string& out, size_t limit) {
  char buffer[8192];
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
    text.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace forms
