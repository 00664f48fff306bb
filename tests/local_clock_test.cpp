// The computer's local clock on POSIX: the zone file and the split of the time into fields.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/posix/local_clock.h"
#include "platform/posix/posix_system.h"

namespace forms {
namespace {

int MinuteOfDay(const TLocalTime& t) {
  return t.hour * 60 + t.minute;
}

namespace fs = std::filesystem;

const fs::path kZones = "/usr/share/zoneinfo";

// Minutes the local time is ahead of `base`, a reading earlier: nine hours from UTC to Tokyo,
// a minute more if the readings straddle a minute's turn.
int AheadOf(int base) {
  return (MinuteOfDay(SystemLocalTime()) - base + 24 * 60) % (24 * 60);
}

bool NineHoursAhead(int ahead) {
  return ahead == 9 * 60 || ahead == 9 * 60 + 1;
}

// A folder of its own, TZ naming a zone file in it for the test's length.
class LocalClockZone : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kZones / "Etc/UTC") && fs::exists(kZones / "Asia/Tokyo"))
        << "the zone database (Debian package tzdata) is needed";
    char tmpl[] = "/tmp/quorvel-zone-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const char* old = std::getenv("TZ");
    had_tz_ = old != nullptr;
    saved_ = old ? old : "";
  }
  void TearDown() override {
    FollowZoneFileByStat(false);
    if (had_tz_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    SystemLocalTime();
    fs::remove_all(dir_);
  }
  void UseZone(const fs::path& zone) { setenv("TZ", (":" + zone.string()).c_str(), 1); }
  // `from` put at `to` as package managers do it: a new file renamed over the old one.
  void RenameOver(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, dir_ / "next");
    fs::rename(dir_ / "next", to);
  }

  fs::path dir_;
  bool had_tz_ = false;
  std::string saved_;
};

// The program runs for days; a zone file replaced meanwhile (an update of the zone database,
// a move to another place) shows at the next reading, without a restart: by the watch, and
// by the file's stamp where inotify is unavailable.
TEST_F(LocalClockZone, FollowsTheZoneFileHoweverItIsReplaced) {
  struct Case {
    const char* how;
    fs::path zone;                                          // relative to the folder
    std::function<void(LocalClockZone&, fs::path)> set;     // makes the zone UTC, from nothing
    std::function<void(LocalClockZone&, fs::path)> change;  // makes it Tokyo
  };
  const Case cases[] = {
      {"a file renamed over the zone", "localtime",
       [](LocalClockZone&, fs::path z) { fs::copy_file(kZones / "Etc/UTC", z); },
       [](LocalClockZone& t, fs::path z) { t.RenameOver(kZones / "Asia/Tokyo", z); }},
      {"the file written in place", "localtime",
       [](LocalClockZone&, fs::path z) { fs::copy_file(kZones / "Etc/UTC", z); },
       [](LocalClockZone&, fs::path z) {
         fs::copy_file(kZones / "Asia/Tokyo", z, fs::copy_options::overwrite_existing);
       }},
      {"a link replaced by one to another zone", "localtime",
       [](LocalClockZone&, fs::path z) { fs::create_symlink(kZones / "Etc/UTC", z); },
       [](LocalClockZone& t, fs::path z) {
         fs::create_symlink(kZones / "Asia/Tokyo", t.dir_ / "link");
         fs::rename(t.dir_ / "link", z);
       }},
      {"the linked file replaced in its own folder", "localtime",
       [](LocalClockZone& t, fs::path z) {
         fs::create_directory(t.dir_ / "db");
         fs::copy_file(kZones / "Etc/UTC", t.dir_ / "db/Zone");
         fs::create_symlink(t.dir_ / "db/Zone", z);
       },
       [](LocalClockZone& t, fs::path) {
         t.RenameOver(kZones / "Asia/Tokyo", t.dir_ / "db/Zone");
       }},
      {"a folder made after the first reading", "later/deeper/localtime",
       [](LocalClockZone&, fs::path) {},  // no file: the library reads UTC
       [](LocalClockZone&, fs::path z) {
         fs::create_directories(z.parent_path());
         fs::copy_file(kZones / "Asia/Tokyo", z);
       }},
  };
  for (bool by_stat : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.how) + (by_stat ? ", by the stamp" : ", by the watch"));
      FollowZoneFileByStat(by_stat);
      fs::path zone = dir_ / c.zone;
      c.set(*this, zone);
      UseZone(zone);
      int utc = MinuteOfDay(SystemLocalTime());
      c.change(*this, zone);
      EXPECT_TRUE(NineHoursAhead(AheadOf(utc))) << AheadOf(utc);
      RenameOver(kZones / "Etc/UTC", zone);
      EXPECT_LE(AheadOf(utc), 1);
      for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    }
  }
}

// The watch is in the wait's poll set: a change wakes a wait that would have slept on, and
// the reading after it shows the new zone.
TEST_F(LocalClockZone, AChangeWakesTheWaitAndTheNextReadingShowsIt) {
  fs::path zone = dir_ / "localtime";
  fs::copy_file(kZones / "Etc/UTC", zone);
  UseZone(zone);
  int utc = MinuteOfDay(SystemLocalTime());
  ASSERT_GE(ZoneWatchFd(), 0);
  int never[2];
  ASSERT_EQ(pipe(never), 0);
  TPosixSystem system;
  // Nothing changed: the wait sleeps its time out.
  EXPECT_FALSE(system.WaitForInput(never[0], 50));
  EXPECT_LE(AheadOf(utc), 1);
  RenameOver(kZones / "Asia/Tokyo", zone);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(system.WaitForInput(never[0], 10000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(NineHoursAhead(AheadOf(utc))) << AheadOf(utc);
  close(never[0]);
  close(never[1]);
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
