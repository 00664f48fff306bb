// The settings file under faults, with the whole program: what the user is told, that the
// clock starts all the same, and that the bytes the user had are still on disk afterwards.
// Also saves killed at random moments, and two copies saving at once.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/hive_file_store.h"
#include "platform/registry/hive_file.h"
#include "platform/registry/registry.h"
#include "tests/harness.h"
#include "tests/lock_holder.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const THivePath kProductPath = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};
const char* const kWriteOrder[] = {"Top",     "Left",      "Hidden",          "OnTop",
                                   "YearEnd", "LED Color", "Background Color"};

const std::string kHeader = "Windows Registry Editor Version 5.00\n";
const std::string kProductSection = "\n[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n";
// Another program's key, which must come through whatever happens to ours.
const std::string kOtherSection =
    "\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Mark\"=dword:00000001\n";

std::string StoredValues() {
  return "\"Top\"=dword:00000010\n\"Left\"=dword:00000020\n\"Hidden\"=dword:00000000\n"
         "\"OnTop\"=dword:00000000\n\"YearEnd\"=dword:000007d0\n"
         "\"LED Color\"=dword:000000ff\n\"Background Color\"=dword:00ff0000\n";
}

std::string StoredHive() {
  return kHeader + kOtherSection + kProductSection + StoredValues();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::optional<uint32_t> Dword(const THive& hive, const THivePath& path, const std::string& name) {
  const THiveKey* key = hive.Find(path);
  const THiveValue* v = key ? key->FindValue(name) : nullptr;
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  return uint32_t(v->data[0] | v->data[1] << 8 | v->data[2] << 16 | uint32_t(v->data[3]) << 24);
}

// ---- Start-up on a damaged or unusable settings file ----

// Where a case puts its settings file: `dir`/config/registry.reg.
struct TPlace {
  std::string dir;
  std::string config() const { return dir + "/config"; }
  std::string hive() const { return config() + "/registry.reg"; }
};

enum class TKept {
  kAsItWas,   // the thing at the path is untouched (and a regular file holds its bytes)
  kSetAside,  // moved aside whole; a first run's file took its place
  kUsed,      // read, and written back (if at all) with the other program's key in it
};

struct TFaultCase {
  const char* name;
  // Makes the case's files; returns the bytes of the settings file, if it makes one.
  std::function<std::string(const TPlace&)> make;
  std::vector<std::string> boxes;  // what each box shown at start-up begins with, in order
  TKept kept;
  int disk_fault = 0;                // the errno every write of a temporary file fails with
  bool stopped_lock_holder = false;  // a stopped program keeps the lock through start-up
};

// The box texts name the settings path; "@" stands for it.
std::string Expand(const std::string& text, const TPlace& place) {
  std::string out = text;
  if (size_t at = out.find('@'); at != std::string::npos) out.replace(at, 1, place.hive());
  return out;
}

std::string Damaged(const std::string& why) {
  return "The registry file @ could not be read (" + why + "), so it was set aside as ";
}

std::string Unreadable(const std::string& why) {
  return "The registry file @ cannot be read (" + why + "), so it is left as it is";
}

std::string File(const TPlace& p, const std::string& bytes) {
  WriteFile(p.hive(), bytes);
  return bytes;
}

const TFaultCase kFaultCases[] = {
    {"Truncated",
     [](const TPlace& p) {
       std::string whole = StoredHive();
       return File(p, whole.substr(0, whole.find("Brevantis")));
     },
     {Damaged("line 6: unterminated key name")},
     TKept::kSetAside},
    {"BinaryGarbage",
     [](const TPlace& p) {
       std::string junk;
       for (int i = 0; i < 512; ++i) junk += char((i * 37 + 11) % 256);
       return File(p, junk);
     },
     {Damaged("line 1: not a registry file")},
     TKept::kSetAside},
    {"OneMegabyteLine",
     [](const TPlace& p) {
       return File(p, StoredHive() + "\n[HKEY_CURRENT_USER\\Software\\Big]\n\"Line\"=\"" +
                          std::string(1000000, 'x') + "\"\n");
     },
     {},
     TKept::kAsItWas},
    {"KeyWithoutClosingBracket",
     [](const TPlace& p) {
       return File(
           p, kHeader + "\n[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel\n" + StoredValues());
     },
     {Damaged("line 3: unterminated key name")},
     TKept::kSetAside},
    {"DwordOfNineDigits",
     [](const TPlace& p) {
       return File(p, kHeader + kProductSection + "\"Top\"=dword:000000010\n");
     },
     {Damaged("line 4: bad dword")},
     TKept::kSetAside},
    {"StringWithoutClosingQuote",
     [](const TPlace& p) { return File(p, StoredHive() + "\"Note\"=\"open\n"); },
     {Damaged("line 14: bad string")},
     TKept::kSetAside},
    // Not UTF-8: the bytes are kept as they are, and "Top" is then a string.
    {"InvalidUtf8",
     [](const TPlace& p) {
       return File(p, kHeader + kOtherSection + "\"\xff\xfe\"=\"\xc0\xaf\"\n" + kProductSection +
                          "\"Top\"=\"\xe9\"\n");
     },
     {"Invalid data type for 'Top'."},
     TKept::kAsItWas},
    {"EmptyFile", [](const TPlace& p) { return File(p, ""); }, {}, TKept::kUsed},
    {"DirectoryAtThePath",
     [](const TPlace& p) {
       fs::create_directory(p.hive());
       return std::string();
     },
     {Unreadable("it is not a regular file")},
     TKept::kAsItWas},
    {"LinkAsTheFile",
     [](const TPlace& p) {
       fs::create_directory(p.dir + "/dotfiles");
       WriteFile(p.dir + "/dotfiles/registry.reg", kHeader + kOtherSection);
       fs::create_symlink("../dotfiles/registry.reg", p.hive());
       return kHeader + kOtherSection;
     },
     {},
     TKept::kUsed},
    {"FileTheUserCannotRead",
     [](const TPlace& p) {
       File(p, StoredHive());
       chmod(p.hive().c_str(), 0);
       return StoredHive();
     },
     {Unreadable("Permission denied")},
     TKept::kAsItWas},
    {"FolderTheUserCannotWrite",
     [](const TPlace& p) {
       chmod(p.config().c_str(), 0500);
       return std::string();
     },
     {"The settings cannot be saved in @ (Permission denied)."},
     TKept::kAsItWas},
    {"FullDisk",
     [](const TPlace& p) { return File(p, kHeader + kOtherSection); },
     {"The settings cannot be saved in @ (No space left on device)."},
     TKept::kAsItWas,
     ENOSPC},
    {"ReadOnlyFile",
     [](const TPlace& p) {
       File(p, kHeader + kOtherSection);
       chmod(p.hive().c_str(), 0444);
       return kHeader + kOtherSection;
     },
     {"The registry file @ is read-only, so the settings are not saved."},
     TKept::kAsItWas},
    {"Fifo",
     [](const TPlace& p) {
       mkfifo(p.hive().c_str(), 0600);
       return std::string();
     },
     {Unreadable("it is not a regular file")},
     TKept::kAsItWas},
    {"LinkToAnEndlessDevice",
     [](const TPlace& p) {
       fs::create_symlink("/dev/zero", p.hive());
       return std::string();
     },
     {Unreadable("it is not a regular file")},
     TKept::kAsItWas},
    {"LargerThanOneMebibyte",
     [](const TPlace& p) {
       return File(p, StoredHive() + "; " + std::string(1 << 20, 'x') + "\n");
     },
     {Damaged("it is larger than 1 MiB")},
     TKept::kSetAside},
    // Read all the same: every write replaces the file whole.
    {"LockKeptByAStoppedProgram",
     [](const TPlace& p) { return File(p, StoredHive()); },
     {"The registry file @ is locked by another program that does not let go of it, so "
      "the settings cannot be saved for now."},
     TKept::kAsItWas,
     0,
     true},
    {"KeyNestedTooDeep",
     [](const TPlace& p) {
       std::string path = "HKEY_CURRENT_USER\\Software\\Other";
       for (int i = 0; i < 100000; ++i) path += "\\a";
       return File(p, kHeader + "[" + path + "]\n");
     },
     {Damaged("line 2: key nested deeper than 512 levels")},
     TKept::kSetAside},
};

// What start-up showed, as the child saw it.
struct TStartOutcome {
  bool started = false;
  bool visible = false;
  std::vector<std::string> boxes;
};

// Permissions do not hold for root: as root, start-up runs as the user nobody, who is then
// given the case's files.
bool RunsAsNobody() {
  return geteuid() == 0;
}

void GiveToNobody(const std::string& dir) {
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(lchown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    ASSERT_EQ(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
  }
}

// Runs `body` in a child process, as the user nobody when the test runs as root; what it
// returns, or nullopt when the child did not end by itself (a hang ends at the alarm).
std::optional<std::string> InChild(const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(out[0]);
    alarm(30);
    if (RunsAsNobody()) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody || setgroups(0, nullptr) != 0 ||
          setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
          setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
        _exit(3);
      }
    }
    const std::string report = body();
    ssize_t written = write(out[1], report.data(), report.size());
    _exit(written == ssize_t(report.size()) ? 0 : 4);
  }
  close(out[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return report;
}

// Starts the program on `hive` in a child process, answering every box with OK.
TStartOutcome StartInChild(const std::string& hive, int disk_fault) {
  const std::optional<std::string> report = InChild([&] {
    std::string report;
    {
      TScenario s(kDay);
      RegistryUseHive(hive);
      if (disk_fault) {
        RegistrySetWriteFault(
            [=](std::string_view stage) { return stage == "write-temp" ? disk_fault : 0; });
      }
      std::vector<std::string> texts(4);
      for (std::string& text : texts) s.AnswerMessageBox("OK", &text);
      const bool started = s.Start();
      const bool visible = started && s.Main().Visible();
      if (started) s.Tick();  // a first run's settings are written at the first refresh
      report = std::string(started ? "1" : "0") + (visible ? "1" : "0");
      for (const std::string& text : texts) {
        if (!text.empty()) report += '\0' + text;
      }
      RegistrySetWriteFault(nullptr);
    }
    return report;
  });
  TStartOutcome outcome;
  if (!report || report->size() < 2) return outcome;
  outcome.started = (*report)[0] == '1';
  outcome.visible = (*report)[1] == '1';
  for (size_t at = 2; at < report->size();) {
    size_t end = report->find('\0', at + 1);
    outcome.boxes.push_back(report->substr(at + 1, end - at - 1));
    at = end == std::string::npos ? report->size() : end;
  }
  return outcome;
}

// Lets the test read and remove whatever the case made unreadable or unwritable.
void OpenUp(const std::string& dir) {
  chmod(dir.c_str(), 0700);
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_symlink()) continue;
    chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
  }
}

std::vector<std::string> SetAsideFiles(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("registry.reg.damaged-")) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// A first run's values: the window at the corner, no maker key before, so On Top.
void ExpectFirstRun(const THive& hive, const std::string& label) {
  EXPECT_EQ(Dword(hive, kProductPath, "Top"), 0u) << label;
  EXPECT_EQ(Dword(hive, kProductPath, "OnTop"), 1u) << label;
  EXPECT_EQ(Dword(hive, kProductPath, "YearEnd"), 2001u) << label;
}

class SettingsFault : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(SettingsFault, StartsToldAndKeepsTheUsersBytes) {
  const TFaultCase& c = GetParam();
  char dir[] = "/tmp/quorvel-fault-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const TPlace place{dir};
  fs::create_directory(place.config());
  const std::string bytes = c.make(place);
  const fs::file_type made = fs::symlink_status(place.hive()).type();
  if (c.stopped_lock_holder) WriteFile(place.hive() + ".lock", "");  // the user's, as before
  if (RunsAsNobody()) GiveToNobody(place.dir);
  const pid_t holder = c.stopped_lock_holder ? StoppedLockHolder(place.hive()) : 0;
  ASSERT_GE(holder, 0);

  const TStartOutcome outcome = StartInChild(place.hive(), c.disk_fault);
  if (holder > 0) EndLockHolder(holder);
  EXPECT_TRUE(outcome.started);
  EXPECT_TRUE(outcome.visible);
  ASSERT_EQ(outcome.boxes.size(), c.boxes.size());
  for (size_t i = 0; i < c.boxes.size(); ++i) {
    const std::string expected = Expand(c.boxes[i], place);
    EXPECT_EQ(outcome.boxes[i].substr(0, expected.size()), expected);
  }

  OpenUp(place.dir);
  EXPECT_EQ(fs::symlink_status(place.hive()).type(), made);
  const std::vector<std::string> aside = SetAsideFiles(place.config());
  switch (c.kept) {
    case TKept::kAsItWas:
      EXPECT_TRUE(aside.empty());
      if (made == fs::file_type::regular) {
        EXPECT_EQ(ReadFile(place.hive()), bytes);
      }
      break;
    case TKept::kSetAside: {
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadFile(aside[0]), bytes);
      std::optional<THive> fresh = ParseHive(ReadFile(place.hive()));
      ASSERT_TRUE(fresh);
      ExpectFirstRun(*fresh, c.name);
      break;
    }
    case TKept::kUsed: {
      EXPECT_TRUE(aside.empty());
      std::optional<THive> used = ParseHive(ReadFile(place.hive()));  // through a link too
      ASSERT_TRUE(used);
      ExpectFirstRun(*used, c.name);
      if (!bytes.empty()) {
        EXPECT_EQ(Dword(*used, {"HKEY_CURRENT_USER", "Software", "Other"}, "Mark"), 1u);
      }
      break;
    }
  }
  fs::remove_all(place.dir);
}

INSTANTIATE_TEST_SUITE_P(SettingsFault, SettingsFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Saves killed, and saves at once ----

// Writes a file as another program would: a new one renamed over the old.
void ReplaceFile(const std::string& path, const std::string& bytes) {
  WriteFile(path + ".new", bytes);
  fs::rename(path + ".new", path);
}

void ChooseExit(TScenario& s) {
  s.ChooseFromMenu(s.On(s.Main().bmpClock, 20, 10), "Exit");
}

// A run that changed what the stored file holds, so that every such value is written.
void ChangeEverything(TScenario& s, int left, int top, uint16_t year, TColor led, TColor back) {
  s.Main().SetLeft(left);
  s.Main().SetTop(top);
  Program.YearEnd = year;
  s.Main().HMS->Font().SetColor(led);
  s.Main().HMS->SetColor(back);
}

using TValues = std::map<std::string, std::optional<uint32_t>>;

TValues StoredValuesIn(const std::string& text) {
  TValues values;
  std::optional<THive> hive = ParseHive(text);
  for (const char* name : kWriteOrder) values[name] = hive ? Dword(*hive, kProductPath, name) : 0;
  return values;
}

// ---- Exit when the settings cannot be saved ----

struct TExitCase {
  const char* name;
  // Makes the case's cause out of a stored hive the user owns; "mends" it when `mend`.
  std::function<void(const TPlace&, bool mend)> make;
  // The boxes of each Exit, in order, until one ends the program.
  std::vector<std::vector<std::string>> exits;
  bool mended = false;  // the cause is mended before the second Exit, which then saves
  int disk_fault = 0;
  bool lock_kept = false;  // another open of the lock keeps it from just after start-up
};

void PrintTo(const TExitCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kFailedTop = "Failed to set data for 'Top'.";

// A folder of another user's that this user may enter but not write in.
void OthersFolder(const TPlace& p, bool mend) {
  if (RunsAsNobody()) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_EQ(chown(p.config().c_str(), mend ? nobody->pw_uid : 0, mend ? nobody->pw_gid : 0), 0);
    ASSERT_EQ(chmod(p.config().c_str(), 0755), 0);
  } else {
    ASSERT_EQ(chmod(p.config().c_str(), mend ? 0700 : 0555), 0);
  }
}

const TExitCase kExitCases[] = {
    // Never written, so not tried: told, and the program ends.
    {"ReadOnlyFile",
     [](const TPlace& p, bool) { ASSERT_EQ(chmod(p.hive().c_str(), 0444), 0); },
     {{"The registry file @ is read-only, so the settings are not saved."}}},
    // The atomic save needs the folder, even for a file anyone may write.
    {"WritableFileInAFolderTheUserCannotWrite",
     [](const TPlace& p, bool mend) {
       ASSERT_EQ(chmod(p.hive().c_str(), 0666), 0);
       OthersFolder(p, mend);
     },
     {{"The settings cannot be saved in @ (Permission denied).", kFailedTop}, {}}},
    {"FullDisk",
     [](const TPlace&, bool) {},
     {{"The settings cannot be saved in @ (No space left on device).", kFailedTop}, {}},
     false,
     ENOSPC},
    {"FullDiskMendedBeforeTheSecondExit",
     [](const TPlace&, bool) {},
     {{"The settings cannot be saved in @ (No space left on device).", kFailedTop}, {}},
     true,
     ENOSPC},
    {"LockKeptByAnotherProgram",
     [](const TPlace&, bool) {},
     {{"The registry file @ is locked by another program that does not let go of it, so "
       "the settings cannot be saved for now."}},
     false,
     0,
     true},
};

class ExitRefused : public ::testing::TestWithParam<TExitCase> {};

// A refused save keeps the program, so the user can mend the cause and choose Exit again; but
// an Exit chosen again ends it, saved or not, and the menu always lets the user go.
TEST_P(ExitRefused, TheMenuAlwaysLetsTheUserGo) {
  const TExitCase& c = GetParam();
  char dir[] = "/tmp/quorvel-exit-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const TPlace place{dir};
  fs::create_directory(place.config());
  WriteFile(place.hive(), StoredHive());
  WriteFile(place.hive() + ".lock", "");
  if (RunsAsNobody()) GiveToNobody(place.dir);
  c.make(place, false);

  const std::optional<std::string> report = InChild([&]() -> std::string {
    TScenario s(kDay);
    RegistryUseHive(place.hive());
    RegistrySetLockWait(200);
    int fault = c.disk_fault;
    RegistrySetWriteFault(
        [&](std::string_view stage) { return stage == "write-temp" ? fault : 0; });
    if (!s.Start()) return "not started";
    int kept_lock = -1;
    if (c.lock_kept) {
      kept_lock = open((place.hive() + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
      if (kept_lock < 0 || flock(kept_lock, LOCK_EX) != 0) return "lock not taken";
    }
    ChangeEverything(s, 300, 200, 2001, clLime, clNavy);
    // One line per Exit: the texts of its boxes, then whether the program ended.
    std::string lines;
    for (int exit = 0; exit < 3 && !s.App().Terminated(); ++exit) {
      if (exit == 1 && c.mended) fault = 0;
      std::vector<std::string> texts(4);
      s.QueueMenuChoice(s.On(s.Main().bmpClock, 20, 10), "Exit");
      for (std::string& text : texts) s.AnswerMessageBox("OK", &text);
      s.OpenMenu(s.On(s.Main().bmpClock, 20, 10));
      for (const std::string& text : texts) {
        if (!text.empty()) lines += text + "|";
      }
      lines += s.App().Terminated() ? "ended\n" : "stays\n";
    }
    RegistrySetWriteFault(nullptr);
    return lines;
  });
  c.make(place, true);
  OpenUp(place.dir);
  ASSERT_TRUE(report) << "the program hung or crashed";
  std::string expected;
  for (size_t i = 0; i < c.exits.size(); ++i) {
    for (const std::string& box : c.exits[i]) expected += Expand(box, place) + "|";
    expected += i + 1 == c.exits.size() ? "ended\n" : "stays\n";
  }
  EXPECT_EQ(*report, expected);
  if (c.mended) {
    EXPECT_EQ(StoredValuesIn(ReadFile(place.hive())).at("Left"), 300u);
  } else {
    EXPECT_EQ(ReadFile(place.hive()), StoredHive());
  }
  fs::remove_all(place.dir);
}

INSTANTIATE_TEST_SUITE_P(ExitRefused, ExitRefused, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal to end the program ends its wait for a lock that a stopped program keeps: the
// program ends at once, with code 0, and tells nothing.
TEST(SettingsUnderFaults, AnEndSignalEndsTheWaitForALockAStoppedProgramKeeps) {
  char dir[] = "/tmp/quorvel-wait-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const TPlace place{dir};
  fs::create_directory(place.config());
  WriteFile(place.hive(), StoredHive());
  WriteFile(place.hive() + ".lock", "");
  if (RunsAsNobody()) GiveToNobody(place.dir);
  const pid_t holder = StoppedLockHolder(place.hive());
  ASSERT_GT(holder, 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    close(ready[0]);
    alarm(30);
    TScenario s(kDay);  // the end signals are caught from here on
    RegistryUseHive(place.hive());
    RegistrySetLockWait(60000);
    std::string text;
    s.AnswerMessageBox("OK", &text);
    if (write(ready[1], "r", 1) != 1) _exit(5);
    s.Start();
    s.App().Run();
    _exit(s.App().Terminated() && s.App().ExitCode() == 0 && text.empty() ? 0 : 6);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  usleep(300000);  // well inside the wait
  kill(program, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EndLockHolder(holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(took, 5.0);
  OpenUp(place.dir);
  EXPECT_EQ(ReadFile(place.hive()), StoredHive());
  fs::remove_all(place.dir);
}

// The program, started on the stored file, forks copies of itself that each choose Exit; the
// test kills each at a random moment of its save and then reads what the file holds.
TEST(SettingsUnderFaults, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
  TScenario s(kDay);
  const std::string hive = s.THivePath().string();
  s.SetHive(StoredHive());
  ASSERT_TRUE(s.Start());
  ChangeEverything(s, 300, 200, 2001, clLime, clNavy);
  const TValues old_values = StoredValuesIn(StoredHive());

  auto save = [&]() {
    ReplaceFile(hive, StoredHive());
    pid_t child = fork();
    if (child == 0) {
      ChooseExit(s);
      _exit(s.App().Terminated() ? 0 : 1);
    }
    return child;
  };
  // One whole save: what "new" is, and how long a save takes.
  const auto start = std::chrono::steady_clock::now();
  pid_t child = save();
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto whole = std::chrono::steady_clock::now() - start;
  const TValues new_values = StoredValuesIn(ReadFile(hive));
  EXPECT_EQ(new_values.at("Left"), 300u);
  EXPECT_EQ(new_values.at("Background Color"), uint32_t(clNavy));

  std::mt19937 random(12345);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
  std::uniform_int_distribution<int64_t> delay(0, micros + micros / 4);
  constexpr int kRuns = 200;
  int runs = 0, all_old = 0, all_new = 0, partial = 0;
  for (; runs < kRuns; ++runs) {
    child = save();
    ASSERT_GT(child, 0);  // never kill(-1, ...)
    usleep(useconds_t(delay(random)));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string text = ReadFile(hive);
    ASSERT_TRUE(ParseHive(text)) << "run " << runs << ":\n" << text;
    const TValues now = StoredValuesIn(text);
    // Each value is its own write, in order: new ones up to some point, old ones after it.
    bool still_new = true;
    int news = 0, olds = 0;
    for (const char* name : kWriteOrder) {
      if (old_values.at(name) == new_values.at(name)) continue;
      const bool is_new = now.at(name) == new_values.at(name);
      EXPECT_TRUE(is_new || now.at(name) == old_values.at(name)) << name << " run " << runs;
      EXPECT_TRUE(still_new || !is_new) << name << " written out of order, run " << runs;
      still_new = still_new && is_new;
      (is_new ? news : olds)++;
    }
    (olds == 0 ? all_new : news == 0 ? all_old : partial)++;
  }
  EXPECT_GT(partial, 0) << "no kill fell between two of the writes";
  std::printf("%d saves killed: %d left the old values, %d the new, %d a part of the new\n", runs,
              all_old, all_new, partial);
  // And a save after the kills goes through, leftovers and all.
  child = save();
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(StoredValuesIn(ReadFile(hive)), new_values);
}

// Two copies leave through Exit at the same moment: the file holds one copy's values, whole.
TEST(SettingsUnderFaults, TwoCopiesSavingAtOnceLeaveOneCopysValues) {
  TScenario s(kDay);
  const std::string hive = s.THivePath().string();
  s.SetHive(StoredHive());
  ASSERT_TRUE(s.Start());
  struct TCopy {
    int left, top;
    uint16_t year;
    TColor led, back;
  };
  const TCopy copies[] = {{111, 11, 2001, clLime, clNavy}, {222, 22, 2000, clRed, clGreen}};
  int wins[2] = {0, 0};
  for (int round = 0; round < 20; ++round) {
    ReplaceFile(hive, StoredHive());
    std::vector<pid_t> children;
    std::vector<int> go;
    for (const TCopy& copy : copies) {
      int pipe_fds[2];
      ASSERT_EQ(pipe(pipe_fds), 0);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(pipe_fds[1]);
        ChangeEverything(s, copy.left, copy.top, copy.year, copy.led, copy.back);
        char byte;
        if (read(pipe_fds[0], &byte, 1) != 1) _exit(2);
        ChooseExit(s);
        _exit(s.App().Terminated() ? 0 : 1);
      }
      close(pipe_fds[0]);
      children.push_back(child);
      go.push_back(pipe_fds[1]);
    }
    for (int fd : go) {
      ASSERT_EQ(write(fd, "g", 1), 1);
      close(fd);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TValues now = StoredValuesIn(ReadFile(hive));
    int whose = now.at("Left") == uint32_t(copies[0].left) ? 0 : 1;
    const TCopy& copy = copies[whose];
    EXPECT_EQ(now.at("Left"), uint32_t(copy.left)) << "round " << round;
    EXPECT_EQ(now.at("Top"), uint32_t(copy.top)) << "round " << round;
    EXPECT_EQ(now.at("YearEnd"), uint32_t(copy.year)) << "round " << round;
    EXPECT_EQ(now.at("LED Color"), uint32_t(copy.led)) << "round " << round;
    EXPECT_EQ(now.at("Background Color"), uint32_t(copy.back)) << "round " << round;
    ++wins[whose];
  }
  std::printf("two copies at once, 20 rounds: the first's values %d times, the second's %d\n",
              wins[0], wins[1]);
}

}  // namespace
}  // namespace quorvel::testing
