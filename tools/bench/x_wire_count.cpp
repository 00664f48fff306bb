// A preloaded library that counts the requests and bytes a program sends to its X server:
//   LD_PRELOAD=libx_wire_count.so X_WIRE_COUNT_FILE=FILE PROGRAM
// After each write to the X connection it leaves "REQUESTS BYTES" in FILE (the connection's
// set-up not counted), so that a reader can take the difference over a window. For `make
// bench` only: the extra write a send makes weighs on the CPU figures, so runs measuring
// CPU go without it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class TKind : uint8_t { kUnknown, kX, kOther };

// Where the parser stands in the stream of one connection.
struct TStream {
  TKind kind = TKind::kUnknown;
  bool setup_done = false;
  bool little = true;
  uint8_t header[12];
  size_t have = 0;    // bytes of `header` read
  uint64_t skip = 0;  // bytes left of the current request or set-up
};

constexpr int kMaxFd = 1024;
TStream streams[kMaxFd];
uint64_t requests = 0;
uint64_t bytes = 0;
int out_fd = -2;

uint32_t Read16(const uint8_t* p, bool little) {
  return little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
}

uint32_t Read32(const uint8_t* p, bool little) {
  return little ? p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24
                : uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

void Feed(TStream& s, const uint8_t* data, size_t n) {
  while (n > 0) {
    if (s.skip > 0) {
      size_t take = s.skip < n ? size_t(s.skip) : n;
      if (s.setup_done) bytes += take;
      s.skip -= take;
      data += take;
      n -= take;
      continue;
    }
    s.header[s.have++] = *data++;
    --n;
    if (!s.setup_done) {
      if (s.have < 12) continue;
      s.little = s.header[0] == 'l';
      uint32_t name = Read16(s.header + 6, s.little), value = Read16(s.header + 8, s.little);
      s.skip = ((name + 3) & ~3u) + ((value + 3) & ~3u);
      s.have = 0;
      s.setup_done = true;
      continue;
    }
    if (s.have < 4) continue;
    uint32_t units = Read16(s.header + 2, s.little);
    if (units == 0) {  // a big request: the length follows in 32 bits
      if (s.have < 8) continue;
      units = Read32(s.header + 4, s.little);
    }
    ++requests;
    bytes += s.have;
    s.skip = uint64_t(units) * 4 > s.have ? uint64_t(units) * 4 - s.have : 0;
    s.have = 0;
  }
}

TStream* StreamOf(int fd, const void* first, size_t n) {
  if (fd < 0 || fd >= kMaxFd) return nullptr;
  TStream& s = streams[fd];
  if (s.kind == TKind::kUnknown && n >= 4) {
    const uint8_t* p = static_cast<const uint8_t*>(first);
    int type = 0;
    socklen_t len = sizeof type;
    bool socket = getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
    bool x = socket && (p[0] == 'l' || p[0] == 'B') && Read16(p + 2, p[0] == 'l') == 11;
    s = {};
    s.kind = x ? TKind::kX : TKind::kOther;
  }
  return s.kind == TKind::kX ? &s : nullptr;
}

void Report() {
  if (out_fd == -2) {
    const char* path = std::getenv("X_WIRE_COUNT_FILE");
    out_fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
  }
  if (out_fd < 0) return;
  char line[64];
  int len = std::snprintf(line, sizeof line, "%20llu %20llu\n", (unsigned long long)requests,
                          (unsigned long long)bytes);
  if (pwrite(out_fd, line, size_t(len), 0) < 0) out_fd = -1;
}

// A sent part of `total` bytes spread over `iov`.
void Count(int fd, const iovec* iov, int count, ssize_t total) {
  if (total <= 0 || count <= 0) return;
  TStream* s = nullptr;
  for (int i = 0; i < count; ++i) {
    if (iov[i].iov_len == 0) continue;
    s = StreamOf(fd, iov[i].iov_base, iov[i].iov_len);
    break;
  }
  if (!s) return;
  size_t left = size_t(total);
  for (int i = 0; i < count && left > 0; ++i) {
    size_t take = iov[i].iov_len < left ? iov[i].iov_len : left;
    Feed(*s, static_cast<const uint8_t*>(iov[i].iov_base), take);
    left -= take;
  }
  Report();
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t writev(int fd, const iovec* iov, int count) {
  static auto real = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  ssize_t done = real(fd, iov, count);
  Count(fd, iov, count, done);
  return done;
}

ssize_t write(int fd, const void* data, size_t n) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  ssize_t done = real(fd, data, n);
  iovec one{const_cast<void*>(data), n};
  if (fd != out_fd) Count(fd, &one, 1, done);
  return done;
}

ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static auto real = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  ssize_t done = real(fd, message, flags);
  Count(fd, message->msg_iov, int(message->msg_iovlen), done);
  return done;
}
}
