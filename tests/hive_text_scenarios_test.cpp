// Scenarios about the hive file itself, its text and its damage: POSIX only, where the
// settings are that file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/registry/registry.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const char kProduct[] = "Software\\Brevantis\\Quorvel";

TPoint OnFace(const TScenario& s) {
  return s.On(s.Main().bmpClock, 20, 10);
}

TEST(HiveText, DamagedHiveIsSetAsideToldOnceAndTheRunStartsFresh) {
  TScenario s(kDay);
  const std::string junk = "this is not a registry file\n";
  s.SetHive(junk);
  std::string told, told_again;
  s.AnswerMessageBox("OK", &told);
  s.AnswerMessageBox("OK", &told_again);
  ASSERT_TRUE(s.Start());
  s.Tick();  // a first run's settings are written at the first refresh
  EXPECT_NE(told.find(s.THivePath().string()), std::string::npos) << told;
  EXPECT_EQ(told_again, "");
  EXPECT_EQ(s.Display().PendingSteps(), 1u);  // the second answer found no box
  // Kept whole beside the new hive, which is a new first run's.
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(s.THivePath().parent_path())) {
    std::ifstream in(entry.path(), std::ios::binary);
    kept += std::string(std::istreambuf_iterator<char>(in), {}) == junk;
  }
  EXPECT_EQ(kept, 1);
  // As a first run without the maker key.
  EXPECT_EQ(s.Registry().DwordValue(kProduct, "OnTop"), 1u);
  EXPECT_EQ(s.Registry().DwordValue(kProduct, "YearEnd"), 2001u);
  EXPECT_TRUE(s.Main().OnTop->Checked);
  EXPECT_TRUE(s.Display().Surface(s.Main().Handle())->above);
}

// A first run writes its keys and seven values in one transaction: one file renamed into
// place (each with its fsyncs), not one for each key and value; and not before the clock
// shows, but at its first refresh, or at an Exit that comes first.
TEST(HiveText, AFirstRunWritesTheFileOnceOnceTheClockShows) {
  for (bool exit_first : {false, true}) {
    SCOPED_TRACE(exit_first ? "an Exit before the first refresh" : "the first refresh");
    TScenario s(kDay);
    int temps = 0, renames = 0;
    RegistrySetWriteFault([&](std::string_view stage) {
      temps += stage == "write-temp";
      renames += stage == "rename";
      return 0;
    });
    const bool started = s.Start();
    const int temps_at_start = temps;
    const bool shown = s.Main().Visible();
    if (exit_first) {
      s.Main().ExitClick(nullptr);
    } else {
      s.Tick();
    }
    RegistrySetWriteFault(nullptr);
    ASSERT_TRUE(started);
    EXPECT_TRUE(shown);
    EXPECT_EQ(temps_at_start, 0);
    EXPECT_EQ(temps, 1);
    EXPECT_EQ(renames, 1);
    for (const char* name :
         {"Top", "Left", "Hidden", "OnTop", "YearEnd", "LED Color", "Background Color"}) {
      EXPECT_TRUE(s.Registry().DwordValue(kProduct, name).has_value()) << name;
    }
  }
}

// A file kept by hand keeps its header, line ends, comments where they stand, and other
// programs' values as they were written, through Exit.
TEST(HiveText, ExitKeepsTheShapeOfAHandKeptFile) {
  const std::string kept =
      "REGEDIT4\r\n"
      "; kept by hand\r\n"
      "\r\n[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\r\n"
      "; where it stands\r\n"
      "\"Top\"=dword:00000010 ; pixels\r\n"
      "\"Left\"=dword:00000020\r\n"
      "\"Hidden\"=dword:00000000\r\n"
      "\"OnTop\"=dword:00000000\r\n"
      "\"YearEnd\"=dword:000007d0\r\n"
      "\"LED Color\"=dword:000000ff\r\n"
      "\"Background Color\"=dword:00ff0000\r\n"
      "; the end of my settings\r\n"
      "\r\n; my own notes\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
      "\"Path\"=hex(2):25,50,25,00\r\n"
      "\"Name\"=\"caf\xE9\" ; ANSI\r\n";
  TScenario s(kDay);
  s.SetHive(kept);
  ASSERT_TRUE(s.Start());
  const TPoint grip = OnFace(s);
  s.Press(grip);
  s.Move({grip.x + 100, grip.y + 50});
  s.Release({grip.x + 100, grip.y + 50});
  s.ChooseFromMenu(OnFace(s), "Exit");
  ASSERT_TRUE(s.App().Terminated());
  std::string expected = kept;
  expected.replace(expected.find("dword:00000010"), 14, "dword:00000042");
  expected.replace(expected.find("dword:00000020"), 14, "dword:00000084");
  EXPECT_EQ(s.HiveText(), expected);
}

}  // namespace
}  // namespace quorvel::testing
