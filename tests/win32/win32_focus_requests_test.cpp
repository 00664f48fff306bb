// Which focus changes the Windows backend reports: the user's and the system's own, never
// the answers to the program's requests, nor the focus Windows moves inside the program's
// own calls (hiding or destroying the focused window).
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/win32_focus_requests.h"

namespace forms {
namespace {

constexpr TSurfaceId kApp = 1, kClock = 2, kAbout = 3;

TEST(Win32FocusRequests, AnAnswerToARequestIsNotNewsTheUsersFocusIs) {
  TWin32FocusRequests requests;
  requests.Asked(kClock, 0);
  EXPECT_FALSE(requests.News(kClock)) << "the answer to the request";
  EXPECT_TRUE(requests.News(kClock)) << "the focus back on it later: the user's";
  EXPECT_TRUE(requests.News(kAbout)) << "never asked for";
}

// The core asks for two windows in one turn (the clock, then the About window its activation
// brings up); the system may answer both late and in order.
TEST(Win32FocusRequests, AnswersInOrderSettleTheEarlierRequests) {
  TWin32FocusRequests requests;
  requests.Asked(kClock, 0);
  requests.Asked(kAbout, kClock);
  EXPECT_FALSE(requests.News(kClock));
  EXPECT_FALSE(requests.News(kAbout));
  EXPECT_TRUE(requests.News(kClock));
  // Only the last answer comes: the earlier request is settled with it.
  requests.Asked(kClock, kAbout);
  requests.Asked(kAbout, kClock);
  EXPECT_FALSE(requests.News(kAbout));
  EXPECT_TRUE(requests.News(kClock));
}

TEST(Win32FocusRequests, InsideAnOwnCallNothingIsNews) {
  TWin32FocusRequests requests;
  {
    TOwnFocusCall own(requests);
    EXPECT_FALSE(requests.News(kApp)) << "Windows hands the focus on as the program hides";
  }
  EXPECT_TRUE(requests.News(kApp));
  requests.Asked(kAbout, kClock);
  {
    TOwnFocusCall own(requests);
    EXPECT_FALSE(requests.News(kAbout));
  }
  EXPECT_TRUE(requests.News(kAbout)) << "the request was answered inside the call";
}

TEST(Win32FocusRequests, ARequestForTheFocusedSurfaceOrAForgottenOneIsNoRequest) {
  TWin32FocusRequests requests;
  requests.Asked(kClock, kClock);
  EXPECT_TRUE(requests.News(kClock));
  requests.Asked(kAbout, kClock);
  requests.Forget(kAbout);
  EXPECT_TRUE(requests.News(kAbout));
  requests.Asked(kAbout, kClock);
  requests.Clear();  // another program took the focus meanwhile
  EXPECT_TRUE(requests.News(kAbout));
}

}  // namespace
}  // namespace forms
