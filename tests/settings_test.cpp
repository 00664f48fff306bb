// The settings in the registry: the first-run saves, what a load takes and refuses, and what
// Exit writes, on the store the build's program uses (the hive file, the real registry).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const char kProduct[] = "Software\\Brevantis\\Quorvel";

// A full set that differs from a first run's in every value but Hidden.
const std::vector<TRegValue> kStored = {Dword("Top", 16),
                                        Dword("Left", 32),
                                        Dword("Hidden", 0),
                                        Dword("OnTop", 0),
                                        Dword("YearEnd", 2000),
                                        Dword("LED Color", clRed),
                                        Dword("Background Color", clBlue)};

// In a list of changes: the value of that name is not there.
TRegValue Without(std::string name) {
  return {std::move(name), 0xffffffffu, {}};
}

// The stored set with some values replaced or dropped.
std::vector<TRegValue> StoredValues(const std::vector<TRegValue>& changes = {}) {
  std::vector<TRegValue> values;
  for (TRegValue v : kStored) {
    for (const TRegValue& changed : changes) {
      if (changed.name == v.name) v = changed;
    }
    if (v.type != Without("").type) values.push_back(v);
  }
  return values;
}

std::vector<TRegKey> StoredKeys(const std::vector<TRegValue>& changes = {}) {
  return {{kProduct, StoredValues(changes)}};
}

std::optional<uint32_t> Stored(const TScenario& s, const std::string& name) {
  return s.Registry().DwordValue(kProduct, name);
}

// The product key's values, in an order that does not depend on the store.
std::optional<std::vector<TRegValue>> ProductValues(const TScenario& s) {
  std::optional<std::vector<TRegValue>> values = s.Registry().Values(kProduct);
  if (values) SortByName(*values);
  return values;
}

// Empties the settings key behind the running program's back, so that each value a save
// writes is a change that reaches the store: what the key holds afterwards is what was written.
void EmptyTheKey(TScenario& s) {
  s.Registry().Set({{kProduct, {}}});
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

class Settings : public ::testing::Test {};

// Start-up with no settings, or some: what the first run saves and whether the window is on
// top as the store says.
struct StartCase {
  const char* name;
  std::optional<std::vector<TRegKey>> keys;  // none: nothing stored at all
  bool first_run;
  bool on_top;
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsStart : public Settings, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SettingsStart, OnTopAgreesWithTheStore) {
  const StartCase& c = GetParam();
  TScenario s(kDay);
  if (c.keys) s.Registry().Set(*c.keys);
  s.Registry().CountChanges();
  ASSERT_TRUE(s.Start());
  s.Tick();  // a first run's settings are written at the first refresh
  EXPECT_EQ(s.Main().OnTop->Checked, c.on_top);
  EXPECT_EQ(Above(s), c.on_top);
  EXPECT_EQ(Stored(s, "OnTop"), uint32_t(c.on_top));
  if (!c.first_run) {
    // Read, never written.
    EXPECT_EQ(s.Registry().Changes(), 0);
    std::vector<TRegValue> stored = c.keys->front().values;
    SortByName(stored);
    EXPECT_EQ(ProductValues(s), stored);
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
    ::testing::Values(
        StartCase{"NothingStored", std::nullopt, true, true},
        StartCase{"NoMakerKey", std::vector<TRegKey>{{"Software\\Other", {}}}, true, true},
        StartCase{"MakerKeyOnly", std::vector<TRegKey>{{"Software\\Brevantis", {}}}, true, false},
        StartCase{"StoredOnTop1", StoredKeys({Dword("OnTop", 1)}), false, true},
        StartCase{"StoredOnTop0", StoredKeys(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Values taken as stored, and what Exit writes back for them.
struct LoadCase {
  const char* name;
  std::vector<TRegValue> changes;
  uint16_t year_end;
  bool hidden;
  int top, left;
  uint32_t saved_year_end;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsLoad : public Settings, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoad, TakesTheStoredValueAndExitWritesItBack) {
  const LoadCase& c = GetParam();
  TScenario s(kDay);
  s.Registry().Set(StoredKeys(c.changes));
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
    ::testing::Values(LoadCase{"YearEnd2000", {}, 2000, false, 16, 32, 2000},
                      LoadCase{"YearEnd1999", {Dword("YearEnd", 1999)}, 1999, false, 16, 32, 2001},
                      // The low 16 bits of 70000.
                      LoadCase{
                          "YearEnd70000", {Dword("YearEnd", 70000)}, 4464, false, 16, 32, 2001},
                      LoadCase{"Hidden5", {Dword("Hidden", 5)}, 2000, true, 16, 32, 2000},
                      // Shorter than its type: the bytes there are, the rest zero.
                      LoadCase{"LeftAsADwordOfTwoBytes",
                               {{"Left", kRegDword, {0x34, 0x12}}},
                               2000,
                               false,
                               16,
                               0x1234,
                               2000},
                      LoadCase{"FarOffTheScreen",
                               {Dword("Top", uint32_t(-5000)), Dword("Left", 100000)},
                               2000,
                               false,
                               -5000,
                               100000,
                               2000},
                      // At the ends of the range: no arithmetic on them may overflow.
                      LoadCase{"AtTheEndsOfTheRange",
                               {Dword("Top", 0x80000000), Dword("Left", 0x7fffffff)},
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
  std::vector<TRegValue> changes;
  const char* box;
  int top, left;
  bool on_top;
  uint16_t year_end;
  TColor hms_font, hms_back, days_font, days_back;
};

void PrintTo(const ReadFaultCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsReadFault : public Settings, public ::testing::WithParamInterface<ReadFaultCase> {};

TEST_P(SettingsReadFault, ReportsTheValueAndStartsWithWhatWasRead) {
  const ReadFaultCase& c = GetParam();
  TScenario s(kDay);
  s.Registry().Set(StoredKeys(c.changes));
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
                                           {Text("Top", "12")},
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
                                           {Text("Top", "1234")},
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
                                           {Without("LED Color")},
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
                                           {Without("Background Color")},
                                           "Failed to get data for 'Background Color'.",
                                           16,
                                           32,
                                           false,
                                           2000,
                                           clRed,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             // Other types of at most 4 bytes: the type is wrong; longer ones
                             // fail the query.
                             ReadFaultCase{"TopAsFourBinaryBytes",
                                           {{"Top", kRegBinary, {16, 0, 0, 0}}},
                                           "Invalid data type for 'Top'.",
                                           0,
                                           0,
                                           true,
                                           2001,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             ReadFaultCase{"TopAsABigEndianDword",
                                           {{"Top", kRegDwordBigEndian, {0, 0, 0, 16}}},
                                           "Invalid data type for 'Top'.",
                                           0,
                                           0,
                                           true,
                                           2001,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             ReadFaultCase{"TopAsAQword",
                                           {{"Top", kRegQword, {16, 0, 0, 0, 0, 0, 0, 0}}},
                                           "Failed to get data for 'Top'.",
                                           0,
                                           0,
                                           true,
                                           2001,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow},
                             // After the mark was read (stored clear): not on top; the target
                             // stays the start-up one.
                             ReadFaultCase{"YearEndAsText",
                                           {Text("YearEnd", "2000")},
                                           "Failed to get data for 'YearEnd'.",
                                           16,
                                           32,
                                           false,
                                           2001,
                                           clYellow,
                                           cl3DDkShadow,
                                           clYellow,
                                           cl3DDkShadow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ExitWritesTheSevenValuesAsTheRunLeftThem) {
  TScenario s(kDay);
  s.Registry().Set(StoredKeys());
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

void PrintTo(const WriteFaultCase& c, std::ostream* out) {
  *out << c.value;
}

const char* const kWriteOrder[] = {"Top",     "Left",      "Hidden",          "OnTop",
                                   "YearEnd", "LED Color", "Background Color"};

class SettingsWriteFault : public Settings, public ::testing::WithParamInterface<WriteFaultCase> {};

TEST_P(SettingsWriteFault, StopsAtTheRefusedValueAndKeepsRunning) {
  const WriteFaultCase& c = GetParam();
  TScenario s(kDay);
  s.Registry().Set(StoredKeys());
  ASSERT_TRUE(s.Start());
  const bool mark = s.Main().OnTop->Checked;
  EmptyTheKey(s);
  s.Registry().CountChanges(c.refused, EIO);
  std::string told, text, caption;
  bool stop = false;
  ChooseExit(s, [&] {
    s.AnswerMessageBox("OK", &told);
    s.AnswerMessageBox("OK", &text, &caption, &stop);
  });
  // First why the store refused, then which value.
  EXPECT_EQ(told, s.Registry().CannotSave("Input/output error"));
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

// A key of the path that cannot be made ends that save before any value, so nothing lands in
// another key; the user is told why once. Only the first change fails.
struct KeyNotMadeCase {
  const char* name;
  std::vector<TRegKey> keys;
};

void PrintTo(const KeyNotMadeCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsKeyNotMade : public Settings, public ::testing::WithParamInterface<KeyNotMadeCase> {};

TEST_P(SettingsKeyNotMade, WritesNoValueIntoAnotherKey) {
  TScenario s(kDay);
  s.Registry().Set(GetParam().keys);
  const auto before = s.Registry().Tree();
  s.Registry().CountChanges(1, EIO);
  std::string told, more;
  s.AnswerMessageBox("OK", &told);
  s.AnswerMessageBox("OK", &more);
  ASSERT_TRUE(s.Start());
  s.Tick();  // a first run's settings are written at the first refresh
  EXPECT_EQ(told, s.Registry().CannotSave("Input/output error"));
  EXPECT_EQ(more, "");
  EXPECT_TRUE(s.Main().Visible());
  for (const auto& [path, values] : s.Registry().Tree()) {
    if (path == kProduct) continue;
    const auto was = before.find(path);
    EXPECT_EQ(values, was == before.end() ? std::vector<TRegValue>{} : was->second) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SettingsKeyNotMade, SettingsKeyNotMade,
    ::testing::Values(KeyNotMadeCase{"Software", {}}, KeyNotMadeCase{"Maker", {{"Software", {}}}},
                      KeyNotMadeCase{"Product", {{"Software\\Brevantis", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
