// SIGTERM, SIGINT and SIGHUP, as a logout or Ctrl-C sends them: the program ends quietly
// with exit code 0 through its message loop, from the main loop or any modal one, and saves
// nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};

enum class Where { kMainLoop, kMenu, kChooser };

struct SignalCase {
  int signal;
  Where where;
};

class EndSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndSignal, EndsTheProgramWithCodeZeroSavingNothing) {
  const SignalCase& c = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  s.Press(s.On(s.Main().bmpClock));
  s.Move(s.On(s.Main().bmpClock, 52, 32));
  s.Release(s.On(s.Main().bmpClock, 52, 32));
  ASSERT_EQ(s.Main().Left(), 50);
  const std::string saved = s.HiveText();
  switch (c.where) {
    case Where::kMainLoop:
      s.Display().WhenIdle([&] { raise(c.signal); });
      s.App().Run();
      break;
    case Where::kMenu:
      s.Display().WhenIdle([&] { raise(c.signal); });
      s.OpenMenu(s.On(s.Main().bmpClock));
      break;
    case Where::kChooser:
      s.QueueMenuChoice(s.On(s.Main().bmpClock), "LED Color");
      s.Display().WhenIdle([&] { raise(c.signal); });
      s.OpenMenu(s.On(s.Main().bmpClock));
      break;
  }
  EXPECT_TRUE(s.App().Terminated());
  EXPECT_EQ(s.App().ExitCode(), 0);
  EXPECT_EQ(s.HiveText(), saved);  // the new place is not stored
}

INSTANTIATE_TEST_SUITE_P(Table, EndSignal,
                         ::testing::Values(SignalCase{SIGTERM, Where::kMainLoop},
                                           SignalCase{SIGINT, Where::kMainLoop},
                                           SignalCase{SIGHUP, Where::kMainLoop},
                                           SignalCase{SIGTERM, Where::kMenu},
                                           SignalCase{SIGTERM, Where::kChooser}));

}  // namespace
}  // namespace quorvel::testing
