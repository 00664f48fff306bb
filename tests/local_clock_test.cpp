// The computer's local clock on POSIX: the zone file and the split of the time into fields.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/posix/local_clock.h"

namespace forms {
namespace {

int MinuteOfDay(const TLocalTime& t) {
  return t.hour * 60 + t.minute;
}

// The program runs for days; a zone file replaced meanwhile (an update of the zone database,
// a move to another place) shows at the next reading, without a restart.
TEST(LocalClock, FollowsTheZoneFileWhenItIsReplaced) {
  namespace fs = std::filesystem;
  const fs::path zones = "/usr/share/zoneinfo";
  ASSERT_TRUE(fs::exists(zones / "Etc/UTC") && fs::exists(zones / "Asia/Tokyo"))
      << "the zone database (Debian package tzdata) is needed";
  char tmpl[] = "/tmp/quorvel-zone-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::path zone = dir / "localtime";
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  fs::copy_file(zones / "Etc/UTC", zone);
  setenv("TZ", (":" + zone.string()).c_str(), 1);
  int utc = MinuteOfDay(SystemLocalTime());
  // Replaced as package managers do it: a new file renamed over the old one.
  fs::copy_file(zones / "Asia/Tokyo", dir / "next");
  fs::rename(dir / "next", zone);
  int tokyo = MinuteOfDay(SystemLocalTime());
  // Nine hours ahead; a minute more if the reading crossed into the next minute.
  int ahead = (tokyo - utc + 24 * 60) % (24 * 60);
  EXPECT_TRUE(ahead == 9 * 60 || ahead == 9 * 60 + 1) << ahead;
  fs::copy_file(zones / "Etc/UTC", dir / "next");
  fs::rename(dir / "next", zone);
  int back = (MinuteOfDay(SystemLocalTime()) - utc + 24 * 60) % (24 * 60);
  EXPECT_LE(back, 1);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  SystemLocalTime();
  fs::remove_all(dir);
}

// The reading's fields, put back together, are the system's time in the zone: a field off by
// one (a month counted from 0, a year from 1900) is a month or a year away.
TEST(LocalClock, SplitsTheSystemsTimeIntoDateAndTimeOfDay) {
  using namespace std::chrono;
  struct ZoneCase {
    const char* zone;
    minutes offset;  // neither zone has summer time
  };
  const ZoneCase zones[] = {{"Etc/UTC", minutes(0)}, {"Asia/Kolkata", hours(5) + minutes(30)}};
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  for (const ZoneCase& z : zones) {
    SCOPED_TRACE(z.zone);
    ASSERT_TRUE(std::filesystem::exists(std::string("/usr/share/zoneinfo/") + z.zone));
    setenv("TZ", z.zone, 1);
    // The C library's own seconds: the precise clock can be a tick ahead of them at a
    // second's turn.
    const sys_seconds before{seconds(std::time(nullptr))};
    TLocalTime t = SystemLocalTime();
    const sys_seconds after{seconds(std::time(nullptr))};
    year_month_day date{year(t.year), month(unsigned(t.month)), day(unsigned(t.day))};
    ASSERT_TRUE(date.ok()) << t.year << "-" << t.month << "-" << t.day;
    ASSERT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
                t.second < 60);
    sys_seconds read =
        sys_days(date) + hours(t.hour) + minutes(t.minute) + seconds(t.second) - z.offset;
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  SystemLocalTime();
}

}  // namespace
}  // namespace forms
