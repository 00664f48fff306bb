// The settings in the registry: the first-run saves, what a load takes and refuses, and what
// Exit writes, on a hive file of each scenario's own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/hive_file.h"
#include "platform/registry/registry.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const THivePath kProductPath = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};
const char kHeader[] = "Windows Registry Editor Version 5.00\n\n";
const char kProductSection[] = "[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n";

using Values = std::vector<std::pair<std::string, std::string>>;  // name, .reg data text

std::string Dword(uint32_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "dword:%08x", unsigned(v));
  return text;
}

// A full set that differs from a first run's in every value but Hidden.
const Values kStored = {{"Top", Dword(16)},
                        {"Left", Dword(32)},
                        {"Hidden", Dword(0)},
                        {"OnTop", Dword(0)},
                        {"YearEnd", Dword(2000)},
                        {"LED Color", Dword(clRed)},
                        {"Background Color", Dword(clBlue)}};

// The stored set with some values replaced ("" as the text drops the value).
std::string StoredHive(const Values& changes = {}) {
  std::string text = std::string(kHeader) + kProductSection;
  for (auto [name, data] : kStored) {
    for (const auto& [changed, to] : changes) {
      if (changed == name) data = to;
    }
    if (!data.empty()) text += "\"" + name + "\"=" + data + "\n";
  }
  return text;
}

std::optional<uint32_t> Stored(const TScenario& s, const std::string& name) {
  std::optional<THive> hive = ParseHive(s.HiveText());
  const THiveKey* key = hive ? hive->Find(kProductPath) : nullptr;
  const THiveValue* v = key ? key->FindValue(name) : nullptr;
  if (!v || v->type != REG_DWORD || v->data.size() != 4) return std::nullopt;
  return uint32_t(v->data[0] | v->data[1] << 8 | v->data[2] << 16 | uint32_t(v->data[3]) << 24);
}

// Empties the settings key behind the running program's back, so that each value a save
// writes is a change that reaches the file: what the key holds afterwards is what was written.
void EmptyTheKey(TScenario& s) {
  s.SetHive(std::string(kHeader) + kProductSection);
}

bool Above(TScenario& s) {
  return s.Display().Surface(s.Main().Handle())->above;
}

TPoint OnFace(const TScenario& s) {
  return s.On(s.Main().bmpClock, 20, 10);
}

// Exit from the menu, with `answers` queued for what it brings up; while the clock window is
// hidden the menu opens from the tray icon (the queued release then lands on the bare desktop).
void ChooseExit(TScenario& s, const std::function<void()>& answers = {}) {
  if (s.Main().Visible() && !s.Display().SurfaceAt(OnFace(s))) {
    // Out of the pointer's reach: closed from outside, which runs Exit too.
    if (answers) answers();
    s.Display().RequestClose(s.Main().Handle());
    s.Process();
    return;
  }
  s.QueueMenuChoice(OnFace(s), "Exit");
  if (answers) answers();
  if (s.Main().Visible()) return s.OpenMenu(OnFace(s));
  s.Display().TrayInput(s.Display().Tray().begin()->first, TMouseAction::kPress,
                        TMouseButton::mbRight);
  s.Process();
}

class Settings : public ::testing::Test {
 protected:
  void TearDown() override { RegistrySetWriteFault(nullptr); }
};

// Start-up with no settings, or some: what the first run saves and whether the window is on
// top as the store says.
struct StartCase {
  const char* name;
  std::string hive;
  bool first_run;
  bool on_top;
};

class SettingsStart : public Settings, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SettingsStart, OnTopAgreesWithTheStore) {
  const StartCase& c = GetParam();
  TScenario s(kDay);
  if (!c.hive.empty()) s.SetHive(c.hive);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(s.Main().OnTop->Checked, c.on_top);
  EXPECT_EQ(Above(s), c.on_top);
  EXPECT_EQ(Stored(s, "OnTop"), uint32_t(c.on_top));
  if (!c.first_run) {
    EXPECT_EQ(s.HiveText(), c.hive);  // read, never written
    return;
  }
  // The start-up state: the window at the corner, the description's colours.
  EXPECT_EQ(Stored(s, "Top"), 0u);
  EXPECT_EQ(Stored(s, "Left"), 0u);
  EXPECT_EQ(Stored(s, "Hidden"), 0u);
  EXPECT_EQ(Stored(s, "YearEnd"), 2001u);
  EXPECT_EQ(Stored(s, "LED Color"), 0x0000ffffu);
  EXPECT_EQ(Stored(s, "Background Color"), 0x80000015u);
}

// Without the maker key the load saves twice, the second time with the mark set; with only the
// maker key it saves once with the mark clear.
INSTANTIATE_TEST_SUITE_P(
    SettingsStart, SettingsStart,
    ::testing::Values(StartCase{"NoHive", "", true, true},
                      StartCase{"NoMakerKey",
                                std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Other]\n",
                                true, true},
                      StartCase{"MakerKeyOnly",
                                std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Brevantis]\n",
                                true, false},
                      StartCase{"StoredOnTop1", StoredHive({{"OnTop", Dword(1)}}), false, true},
                      StartCase{"StoredOnTop0", StoredHive(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Values taken as stored, and what Exit writes back for them.
struct LoadCase {
  const char* name;
  Values changes;
  uint16_t year_end;
  bool hidden;
  int top, left;
  uint32_t saved_year_end;
};

class SettingsLoad : public Settings, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoad, TakesTheStoredValueAndExitWritesItBack) {
  const LoadCase& c = GetParam();
  TScenario s(kDay);
  s.SetHive(StoredHive(c.changes));
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(Program.YearEnd, c.year_end);
  EXPECT_TRUE(s.Main().Ends2000->Checked);
  EXPECT_FALSE(s.Main().Ends2001->Checked);
  EXPECT_EQ(Program.Hidden, c.hidden);
  EXPECT_EQ(s.Main().Top(), c.top);
  EXPECT_EQ(s.Main().Left(), c.left);
  EXPECT_TRUE(s.Main().Visible());  // the flag alone; the tick hides the window
  s.Tick();
  EXPECT_EQ(s.Main().Visible(), !c.hidden);
  EmptyTheKey(s);
  ChooseExit(s);
  ASSERT_TRUE(s.App().Terminated());
  EXPECT_EQ(Stored(s, "YearEnd"), c.saved_year_end);
  EXPECT_EQ(Stored(s, "Hidden"), uint32_t(c.hidden));
  EXPECT_EQ(Stored(s, "Top"), uint32_t(c.top));
  EXPECT_EQ(Stored(s, "Left"), uint32_t(c.left));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsLoad, SettingsLoad,
    ::testing::Values(
        LoadCase{"YearEnd2000", {}, 2000, false, 16, 32, 2000},
        LoadCase{"YearEnd1999", {{"YearEnd", Dword(1999)}}, 1999, false, 16, 32, 2001},
        // The low 16 bits of 70000.
        LoadCase{"YearEnd70000", {{"YearEnd", Dword(70000)}}, 4464, false, 16, 32, 2001},
        LoadCase{"Hidden5", {{"Hidden", Dword(5)}}, 2000, true, 16, 32, 2000},
        LoadCase{"FarOffTheScreen",
                 {{"Top", Dword(uint32_t(-5000))}, {"Left", Dword(100000)}},
                 2000,
                 false,
                 -5000,
                 100000,
                 2000},
        // At the ends of the range: no arithmetic on them may overflow.
        LoadCase{"AtTheEndsOfTheRange",
                 {{"Top", Dword(0x80000000)}, {"Left", Dword(0x7fffffff)}},
                 2000,
                 false,
                 INT32_MIN,
                 INT32_MAX,
                 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// A value that cannot be read stops the load there; what was read before stays applied and
// the clock starts all the same.
struct ReadFaultCase {
  const char* name;
  Values changes;
  const char* box;
  int top, left;
  bool on_top;
  uint16_t year_end;
  TColor hms_font, hms_back, days_font, days_back;
};

class SettingsReadFault : public Settings, public ::testing::WithParamInterface<ReadFaultCase> {};

TEST_P(SettingsReadFault, ReportsTheValueAndStartsWithWhatWasRead) {
  const ReadFaultCase& c = GetParam();
  TScenario s(kDay);
  s.SetHive(StoredHive(c.changes));
  std::string text, caption;
  bool stop = false;
  s.AnswerMessageBox("OK", &text, &caption, &stop);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(text, c.box);
  EXPECT_EQ(caption, "Quorvel");
  EXPECT_TRUE(stop);
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_TRUE(s.TrayIconShown());
  EXPECT_EQ(s.Main().HMS->Caption(), "13:39:29");
  EXPECT_EQ(s.Main().Top(), c.top);
  EXPECT_EQ(s.Main().Left(), c.left);
  EXPECT_EQ(s.Main().OnTop->Checked, c.on_top);
  EXPECT_EQ(Above(s), c.on_top);
  EXPECT_EQ(Program.YearEnd, c.year_end);
  EXPECT_EQ(s.Main().HMS->Font().Color(), c.hms_font);
  EXPECT_EQ(s.Main().HMS->Color(), c.hms_back);
  EXPECT_EQ(s.Main().Days->Font().Color(), c.days_font);
  EXPECT_EQ(s.Main().Days->Color(), c.days_back);
}

// The stored mark is clear; when "Top" fails it is not yet read, and the first activation puts
// the window on top.
INSTANTIATE_TEST_SUITE_P(SettingsReadFault, SettingsReadFault,
                         ::testing::Values(
                             // 3 bytes with the NUL: fits the buffer, wrong type.
                             ReadFaultCase{"TopTwoDigitString",
                                           {{"Top", "\"12\""}},
                                           "Invalid data type for 'Top'.",
                                           0,
                                           0,
                                           true,
                                           2001,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             // 5 bytes: longer than the buffer, the query itself fails.
                             ReadFaultCase{"TopFourDigitString",
                                           {{"Top", "\"1234\""}},
                                           "Failed to get data for 'Top'.",
                                           0,
                                           0,
                                           true,
                                           2001,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             ReadFaultCase{"LedColorMissing",
                                           {{"LED Color", ""}},
                                           "Failed to get data for 'LED Color'.",
                                           16,
                                           32,
                                           false,
                                           2000,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             ReadFaultCase{"BackgroundColorMissing",
                                           {{"Background Color", ""}},
                                           "Failed to get data for 'Background Color'.",
                                           16,
                                           32,
                                           false,
                                           2000,
                                           clRed,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ExitWritesTheSevenValuesAsTheRunLeftThem) {
  TScenario s(kDay);
  s.SetHive(StoredHive());
  ASSERT_TRUE(s.Start());
  const TPoint grip = OnFace(s);
  s.Press(grip);
  s.Move({grip.x + 100, grip.y + 50});
  s.Release({grip.x + 100, grip.y + 50});
  const TColor green = RGB(0, 128, 0), navy = RGB(0, 0, 128);
  s.QueueMenuChoice(OnFace(s), "LED Color");
  s.AnswerColor(green);
  s.OpenMenu(OnFace(s));
  s.QueueMenuChoice(OnFace(s), "Background Color");
  s.AnswerColor(navy);
  s.OpenMenu(OnFace(s));
  s.ChooseFromMenu(OnFace(s), "On Top");
  s.ChooseFromMenu(OnFace(s), "Ends 2001");
  ASSERT_TRUE(s.Main().OnTop->Checked);
  EmptyTheKey(s);
  ChooseExit(s);
  EXPECT_TRUE(s.App().Terminated());
  EXPECT_FALSE(s.TrayIconShown());
  EXPECT_EQ(Stored(s, "Top"), 16u + 50);
  EXPECT_EQ(Stored(s, "Left"), 32u + 100);
  EXPECT_EQ(Stored(s, "Hidden"), 0u);
  EXPECT_EQ(Stored(s, "OnTop"), 1u);
  EXPECT_EQ(Stored(s, "YearEnd"), 2001u);
  EXPECT_EQ(Stored(s, "LED Color"), green);
  EXPECT_EQ(Stored(s, "Background Color"), navy);
}

// Exit with the registry refusing the n-th write: the box names that value, the later ones are
// not written, and the program stays.
struct WriteFaultCase {
  int refused;  // 1-based, in the order Exit writes
  const char* value;
};

const char* const kWriteOrder[] = {"Top",     "Left",      "Hidden",          "OnTop",
                                   "YearEnd", "LED Color", "Background Color"};

class SettingsWriteFault : public Settings, public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(SettingsWriteFault, StopsAtTheRefusedValueAndKeepsRunning) {
  const WriteFaultCase& c = GetParam();
  TScenario s(kDay);
  s.SetHive(StoredHive());
  ASSERT_TRUE(s.Start());
  const bool mark = s.Main().OnTop->Checked;
  EmptyTheKey(s);
  int writes = 0;
  RegistrySetWriteFault([&](std::string_view stage) {
    return stage == "write-temp" && ++writes == c.refused ? EIO : 0;
  });
  std::string told, text, caption;
  bool stop = false;
  ChooseExit(s, [&] {
    s.AnswerMessageBox("OK", &told);
    s.AnswerMessageBox("OK", &text, &caption, &stop);
  });
  // First why the file refused, then which value.
  EXPECT_EQ(told,
            "The settings cannot be saved in " + s.THivePath().string() + " (Input/output error).");
  EXPECT_EQ(text, "Failed to set data for '" + std::string(c.value) + "'.");
  EXPECT_EQ(caption, "Quorvel");
  EXPECT_TRUE(stop);
  EXPECT_FALSE(s.TrayIconShown());
  EXPECT_FALSE(s.App().Terminated());
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Stored(s, kWriteOrder[i]).has_value(), i + 1 < c.refused) << kWriteOrder[i];
  }
  // The mark is inverted right after "OnTop" is written.
  EXPECT_EQ(s.Main().OnTop->Checked, c.refused > 4 ? !mark : mark);
  s.Tick();
  EXPECT_TRUE(s.Main().Timer->Enabled());
}

INSTANTIATE_TEST_SUITE_P(SettingsWriteFault, SettingsWriteFault,
                         ::testing::Values(WriteFaultCase{1, "Top"}, WriteFaultCase{2, "Left"},
                                           WriteFaultCase{3, "Hidden"}, WriteFaultCase{4, "OnTop"},
                                           WriteFaultCase{5, "YearEnd"},
                                           WriteFaultCase{6, "LED Color"},
                                           WriteFaultCase{7, "Background Color"}),
                         [](const auto& info) { return std::to_string(info.param.refused); });

// A first run writes its keys and seven values in one transaction: one file renamed into
// place (each with its fsyncs), not one for each key and value.
TEST_F(Settings, AFirstRunWritesTheHiveFileOnce) {
  TScenario s(kDay);
  int temps = 0, renames = 0;
  RegistrySetWriteFault([&](std::string_view stage) {
    temps += stage == "write-temp";
    renames += stage == "rename";
    return 0;
  });
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(temps, 1);
  EXPECT_EQ(renames, 1);
  for (const char* name : kWriteOrder) EXPECT_TRUE(Stored(s, name).has_value()) << name;
}

TEST_F(Settings, DamagedHiveIsSetAsideToldOnceAndTheRunStartsFresh) {
  TScenario s(kDay);
  const std::string junk = "this is not a registry file\n";
  s.SetHive(junk);
  std::string told, told_again;
  s.AnswerMessageBox("OK", &told);
  s.AnswerMessageBox("OK", &told_again);
  ASSERT_TRUE(s.Start());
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
  EXPECT_EQ(Stored(s, "OnTop"), 1u);
  EXPECT_EQ(Stored(s, "YearEnd"), 2001u);
  EXPECT_TRUE(s.Main().OnTop->Checked);
  EXPECT_TRUE(Above(s));
}

// A key of the path that cannot be made ends that save before any value, so nothing lands in
// the key above it; the user is told why once. Only the first change fails.
struct KeyNotMadeCase {
  const char* name;
  std::string hive;
};

class SettingsKeyNotMade : public Settings, public ::testing::WithParamInterface<KeyNotMadeCase> {};

// The keys that hold values, as paths.
void KeysWithValues(const THiveKey& key, const std::string& path, std::vector<std::string>& out) {
  if (!key.Values().empty()) out.push_back(path);
  for (const THiveKey& sub : key.Subkeys()) KeysWithValues(sub, path + "\\" + sub.name, out);
}

TEST_P(SettingsKeyNotMade, WritesNoValueIntoAnotherKey) {
  TScenario s(kDay);
  if (!GetParam().hive.empty()) s.SetHive(GetParam().hive);
  int changes = 0;
  RegistrySetWriteFault(
      [&](std::string_view stage) { return stage == "write-temp" && ++changes == 1 ? EIO : 0; });
  std::string told, more;
  s.AnswerMessageBox("OK", &told);
  s.AnswerMessageBox("OK", &more);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(told,
            "The settings cannot be saved in " + s.THivePath().string() + " (Input/output error).");
  EXPECT_EQ(more, "");
  EXPECT_TRUE(s.Main().Visible());
  std::vector<std::string> holding;
  if (std::optional<THive> hive = ParseHive(s.HiveText())) {
    for (const THiveKey& root : hive->Roots()) KeysWithValues(root, root.name, holding);
  }
  for (const std::string& path : holding) {
    EXPECT_EQ(path, "HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel");
  }
}

INSTANTIATE_TEST_SUITE_P(
    SettingsKeyNotMade, SettingsKeyNotMade,
    ::testing::Values(KeyNotMadeCase{"Software", ""},
                      KeyNotMadeCase{"Maker",
                                     std::string(kHeader) + "[HKEY_CURRENT_USER\\Software]\n"},
                      KeyNotMadeCase{"Product", std::string(kHeader) +
                                                    "[HKEY_CURRENT_USER\\Software\\Brevantis]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file kept by hand keeps its header, line ends, comments where they stand, and other
// programs' values as they were written, through Exit.
TEST_F(Settings, ExitKeepsTheShapeOfAHandKeptFile) {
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
  ChooseExit(s);
  ASSERT_TRUE(s.App().Terminated());
  std::string expected = kept;
  expected.replace(expected.find("dword:00000010"), 14, "dword:00000042");
  expected.replace(expected.find("dword:00000020"), 14, "dword:00000084");
  EXPECT_EQ(s.HiveText(), expected);
}

}  // namespace
}  // namespace quorvel::testing
