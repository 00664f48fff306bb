#include "platform/posix/local_clock.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace forms {

namespace {

// What tells one zone file from another without reading it.
struct TZoneStamp {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified_ns = 0;
  bool operator==(const TZoneStamp&) const = default;
};

// The zone file the C library reads for TZ: the system's when TZ is unset, the named file
// after a colon or as a path, else a file of the zone database.
void ZoneFilePath(char* out, size_t size) {
  const char* tz = std::getenv("TZ");
  if (!tz) {
    std::snprintf(out, size, "/etc/localtime");
    return;
  }
  if (*tz == ':') ++tz;
  if (*tz == '/') {
    std::snprintf(out, size, "%s", tz);
    return;
  }
  const char* dir = std::getenv("TZDIR");
  std::snprintf(out, size, "%s/%s", dir && *dir ? dir : "/usr/share/zoneinfo", tz);
}

TZoneStamp StampOf(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size,
          int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The C library reads the zone once, and reads it again only when the TZ variable changes
// its text (or, with TZ unset, at a tzset()). A zone file replaced while the program runs,
// as an update of the zone database or a move to another place does, is read again here.
void FollowZoneFile() {
  static TZoneStamp last;
  static bool first = true;
  char path[512];
  ZoneFilePath(path, sizeof path);
  TZoneStamp now = StampOf(path);
  if (!first && now == last) return;
  if (!first) {
    if (const char* tz = std::getenv("TZ")) {
      // Another text first, so that the library does not take the same text as no change.
      std::string saved = tz;
      setenv("TZ", "UTC0", 1);
      tzset();
      setenv("TZ", saved.c_str(), 1);
    }
  }
  tzset();
  first = false;
  last = now;
}

}  // namespace

TLocalTime SystemLocalTime() {
  FollowZoneFile();
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

int64_t SystemMonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace forms
