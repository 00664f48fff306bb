// The texts of a tick, written by our own formatter: each the same as the C library's
// formatted printing writes it, edge values included.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "app/tick_text.h"

namespace quorvel {
namespace {

TEST(TickText, UnsignedIsWhatPercentUWrites) {
  for (unsigned v :
       {0u, 1u, 9u, 10u, 99u, 100u, 365u, 730u, 65535u, 65536u, 1000000000u, 4294967295u}) {
    char ours[16], theirs[16];
    *PutUnsigned(ours, v) = '\0';
    std::snprintf(theirs, sizeof theirs, "%u", v);
    EXPECT_STREQ(ours, theirs) << v;
  }
}

// Hours, minutes and seconds left are 23 - hour and so on: a leap second (60) makes -1.
TEST(TickText, TimeLeftIsWhatPercent02dWrites) {
  const int values[] = {0, 1, 9, 10, 23, 59, 99, 100, -1, -9, -10, -99, INT_MAX, INT_MIN};
  for (int h : values) {
    for (int m : {0, 5, -1}) {
      for (int s : values) {
        char ours[40], theirs[40];
        FormatTimeLeft(ours, h, m, s);
        std::snprintf(theirs, sizeof theirs, "%02d:%02d:%02d", h, m, s);
        EXPECT_STREQ(ours, theirs) << h << " " << m << " " << s;
      }
    }
  }
}

// The tip field is 64 bytes: a longer join is cut where snprintf cuts it, null included.
TEST(TickText, TipIsCutAsSnprintfCutsIt) {
  struct Case {
    std::string a, b;
    size_t size;
  };
  const Case cases[] = {
      {"365", "13:39:29", 64},         {"", "", 64},
      {"365", "13:39:29", 1},          {"365", "13:39:29", 4},
      {"365", "13:39:29", 5},          {"365", "13:39:29", 7},
      {"365", "13:39:29", 14},         {"365", "13:39:29", 15},
      {std::string(70, 'x'), "y", 64}, {"1", std::string(70, 'y'), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + "|" + c.b + "|" + std::to_string(c.size));
    std::string ours(c.size + 8, '#'), theirs(c.size + 8, '#');
    JoinTip(ours.data(), c.size, c.a, c.b);
    std::snprintf(theirs.data(), c.size, "%s   %s", c.a.c_str(), c.b.c_str());
    EXPECT_EQ(ours, theirs);  // the bytes past the size untouched too
  }
}

}  // namespace
}  // namespace quorvel
