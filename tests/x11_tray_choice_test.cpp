// Which tray protocol shows the icon, from what the desktop offers.
#include <gtest/gtest.h>

#include "platform/x11/x11_tray_choice.h"

#include <string>

namespace forms {
namespace {

using P = TTrayProtocol;
using S = TSniOffer;

// One row of the decision table: the fields from current to sni_first are passed to
// ChooseTrayProtocol in that order, and chosen is the result it must give. Rows are filled by
// position, so swapping the two bools or the two P fields would still compile but test something
// else.
struct ChoiceCase {
  // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Decides when nothing is on offer: with xembed false and sni kNone, kXEmbed stays kXEmbed and
  // kSni stays kSni.
  P current;
  bool xembed;
  // kUnknown is not kNone: with xembed and sni_first true and nothing shown yet, kUnknown gives
  // kNone, while kNone gives kXEmbed.
  S sni;
  bool sni_first;
  P chosen;
};

class TrayChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TrayChoice, PicksOneProtocol) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(ChooseTrayProtocol(c.current, c.xembed, c.sni, c.sni_first), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrayChoice,
    ::testing::Values(
        // At start: the XEmbed host decides at once, the bus's answer is not waited for.
        ChoiceCase{"SelectionOnlyAtOnce", P::kNone, true, S::kUnknown, false, P::kXEmbed},
        ChoiceCase{"SelectionOnly", P::kNone, true, S::kNone, false, P::kXEmbed},
        ChoiceCase{"WatcherOnly", P::kNone, false, S::kHost, false, P::kSni},
        ChoiceCase{"BothPreferXEmbed", P::kNone, true, S::kHost, false, P::kXEmbed},
        ChoiceCase{"NeitherWaits", P::kNone, false, S::kNone, false, P::kNone},
        ChoiceCase{"NeitherYetWaits", P::kNone, false, S::kUnknown, false, P::kNone},
        // Hosts that come and go.
        ChoiceCase{"SelectionComesToSni", P::kSni, true, S::kHost, false, P::kXEmbed},
        ChoiceCase{"SelectionGoesToSni", P::kXEmbed, false, S::kHost, false, P::kSni},
        ChoiceCase{"WatcherGoesToXEmbed", P::kSni, true, S::kNone, false, P::kXEmbed},
        ChoiceCase{"SelectionGoneStaysForItsReturn", P::kXEmbed, false, S::kNone, false,
                   P::kXEmbed},
        ChoiceCase{"WatcherGoneStaysForItsReturn", P::kSni, false, S::kNone, false, P::kSni},
        ChoiceCase{"WatcherAskedAgainStays", P::kSni, false, S::kUnknown, false, P::kSni},
        // A desktop whose XEmbed tray is a proxy without tips.
        ChoiceCase{"ProxyDesktopBoth", P::kNone, true, S::kHost, true, P::kSni},
        ChoiceCase{"ProxyDesktopWaitsForTheBus", P::kNone, true, S::kUnknown, true, P::kNone},
        ChoiceCase{"ProxyDesktopNoWatcher", P::kNone, true, S::kNone, true, P::kXEmbed},
        ChoiceCase{"ProxyDesktopWatcherComes", P::kXEmbed, true, S::kHost, true, P::kSni},
        ChoiceCase{"ProxyDesktopNeither", P::kSni, false, S::kNone, true, P::kSni}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayChoice, ADesktopPrefersSniWhereItsListNamesKde) {
  EXPECT_FALSE(DesktopPrefersSni(nullptr));
  EXPECT_FALSE(DesktopPrefersSni(""));
  EXPECT_FALSE(DesktopPrefersSni("XFCE"));
  // Entries between colons are compared whole, so a longer name that starts with KDE does not
  // match.
  EXPECT_FALSE(DesktopPrefersSni("KDEX:GNOME"));
  EXPECT_FALSE(DesktopPrefersSni("kde"));
  EXPECT_TRUE(DesktopPrefersSni("KDE"));
  EXPECT_TRUE(DesktopPrefersSni("ubuntu:KDE"));
  // The empty entry after the colon does not spoil the match before it.
  EXPECT_TRUE(DesktopPrefersSni("KDE:"));
}

}  // namespace
}  // namespace forms
