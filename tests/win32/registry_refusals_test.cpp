// The real registry's own refusals as the program meets them: keys the user may not write
// into or make keys below, as another user's or a policy's. The boxes are the ones the hive
// file gives on Linux for a folder the user cannot write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const char kMaker[] = "Software\\Brevantis";
const char kProduct[] = "Software\\Brevantis\\Quorvel";

const std::vector<TRegValue> kStored = {Dword("Top", 16),
                                        Dword("Left", 32),
                                        Dword("Hidden", 0),
                                        Dword("OnTop", 0),
                                        Dword("YearEnd", 2000),
                                        Dword("LED Color", 0xff),
                                        Dword("Background Color", 0xff0000)};

TPoint OnFace(const TScenario& s) {
  return s.On(s.Main().bmpClock, 20, 10);
}

// One Exit: the texts of the boxes it brings up, in order.
std::vector<std::string> Exit(TScenario& s) {
  std::vector<std::string> texts(3);
  s.QueueMenuChoice(OnFace(s), "Exit");
  for (std::string& text : texts) s.AnswerMessageBox("OK", &text);
  s.OpenMenu(OnFace(s));
  std::erase(texts, std::string());
  return texts;
}

// Stored settings in a key the user may read but not write: the load reads them all; Exit
// is told why and which value, and stays; chosen again it ends, the values as they were.
TEST(Win32RegistryRefusals, ExitOnAKeyTheUserMayNotWrite) {
  TScenario s(kDay);
  s.Registry().Set({{kProduct, kStored}});
  s.Registry().DenyWrites(kProduct);
  std::string told;
  s.AnswerMessageBox("OK", &told);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(told, "");  // reading is allowed
  EXPECT_EQ(s.Main().Left(), 32);
  EXPECT_EQ(Program.YearEnd, 2000);
  s.Main().SetLeft(300);
  EXPECT_EQ(Exit(s), (std::vector<std::string>{s.Registry().CannotSave("Permission denied"),
                                               "Failed to set data for 'Top'."}));
  EXPECT_FALSE(s.App().Terminated());
  EXPECT_EQ(Exit(s), std::vector<std::string>{});
  EXPECT_TRUE(s.App().Terminated());
  std::optional<std::vector<TRegValue>> values = s.Registry().Values(kProduct);
  ASSERT_TRUE(values);
  std::vector<TRegValue> stored = kStored;
  SortByName(stored);
  SortByName(*values);
  EXPECT_EQ(*values, stored);
}

// A first run under a maker key the user may not make keys below: told once, nothing
// written anywhere, and the clock starts with the start-up state.
TEST(Win32RegistryRefusals, FirstRunUnderAKeyTheUserMayNotExtend) {
  TScenario s(kDay);
  s.Registry().Set({{kMaker, {}}});
  s.Registry().DenyWrites(kMaker);
  std::string told, more;
  s.AnswerMessageBox("OK", &told);
  s.AnswerMessageBox("OK", &more);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(told, s.Registry().CannotSave("Permission denied"));
  EXPECT_EQ(more, "");
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_EQ(Program.YearEnd, 2001);
  EXPECT_FALSE(s.Registry().Values(kProduct));
  EXPECT_EQ(s.Registry().Values(kMaker), std::vector<TRegValue>{});
}

// Stored settings the user may not read: told once, as the hive store tells a file it cannot
// read; the clock starts with the start-up state, Exit writes nothing over them and ends.
TEST(Win32RegistryRefusals, SettingsTheUserMayNotRead) {
  TScenario s(kDay);
  s.Registry().Set({{kProduct, kStored}});
  s.Registry().DenyReads(kProduct);
  std::string told, more;
  s.AnswerMessageBox("OK", &told);
  s.AnswerMessageBox("OK", &more);
  ASSERT_TRUE(s.Start());
  EXPECT_EQ(told,
            "The settings in the registry cannot be read (Permission denied), so they are left as "
            "they are; the settings start afresh and are not saved.");
  EXPECT_EQ(more, "");
  EXPECT_TRUE(s.Main().Visible());
  EXPECT_EQ(s.Main().Left(), 0);
  EXPECT_EQ(Program.YearEnd, 2001);
  EXPECT_TRUE(s.Main().OnTop->Checked);  // no save inverted the mark
  s.Main().SetLeft(300);
  EXPECT_EQ(Exit(s), std::vector<std::string>{});
  EXPECT_TRUE(s.App().Terminated());
  s.Registry().LiftDenials();
  std::optional<std::vector<TRegValue>> values = s.Registry().Values(kProduct);
  ASSERT_TRUE(values);
  std::vector<TRegValue> stored = kStored;
  SortByName(stored);
  SortByName(*values);
  EXPECT_EQ(*values, stored);
}

}  // namespace
}  // namespace quorvel::testing
