#include "platform/posix/local_clock.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/posix/zone_watch.h"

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
std::string ZoneFilePath(const char* tz) {
  if (!tz) return "/etc/localtime";
  if (*tz == ':') ++tz;
  if (*tz == '/') return tz;
  const char* dir = std::getenv("TZDIR");
  return std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + tz;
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
// Its watch tells of a change; where inotify is unavailable, the file's stamp is compared
// at every reading instead.
struct TZoneFollower {
  bool first = true;
  bool tz_set = false;
  std::string tz;  // its text at the last reading
  std::string path;
  TZoneWatch watch;
  bool watching = false;
  bool by_stat = false;  // tests: as without inotify
  bool polled = false;   // a wait looked at the watch since the last reading
  bool pending = false;  // and saw a change
  TZoneStamp last;

  void Arm() {
    watching = !by_stat && watch.Arm(path);
    if (!watching) last = StampOf(path.c_str());
  }

  void Reload() {
    if (!first) {
      if (const char* tz_now = std::getenv("TZ")) {
        // Another text first, so that the library does not take the same text as no change.
        std::string saved = tz_now;
        setenv("TZ", "UTC0", 1);
        tzset();
        setenv("TZ", saved.c_str(), 1);
      }
    }
    tzset();
    first = false;
  }

  bool Changed() {
    if (!watching) {
      TZoneStamp now = StampOf(path.c_str());
      if (now == last) return false;
      last = now;
      return true;
    }
    bool changed = pending || (!polled && watch.TakeChange());
    pending = polled = false;
    return changed;
  }

  void Follow() {
    const char* tz_now = std::getenv("TZ");
    bool tz_changed = first || tz_set != (tz_now != nullptr) || (tz_now && tz != tz_now);
    if (tz_changed) {
      tz_set = tz_now != nullptr;
      tz = tz_now ? tz_now : "";
      path = ZoneFilePath(tz_now);
    } else if (!Changed()) {
      return;
    }
    // Armed again before the reading, so that a change meanwhile shows next time.
    Arm();
    Reload();
  }
};

TZoneFollower& Follower() {
  static TZoneFollower follower;
  return follower;
}

}  // namespace

int ZoneWatchFd() {
  return Follower().watching ? Follower().watch.Fd() : -1;
}

void ZoneWatchLooked(bool readable) {
  TZoneFollower& f = Follower();
  if (!f.watching) return;
  if (readable && f.watch.TakeChange()) f.pending = true;
  f.polled = true;
}

void FollowZoneFileByStat(bool by_stat) {
  TZoneFollower& f = Follower();
  f.by_stat = by_stat;
  if (!f.first) f.Arm();
}

TLocalTime SystemLocalTime() {
  Follower().Follow();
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
