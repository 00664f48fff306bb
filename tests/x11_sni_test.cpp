// The StatusNotifierItem against a watcher and host of the test's own on a private session
// bus: registration, the properties and their types, the signals of each change, the host's
// calls as clicks, and watchers that come, go, or answer nonsense. Skipped without dbus-daemon.
#include <gtest/gtest.h>

#include "platform/x11/x11_sni.h"
#include "tests/fake_watcher.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using namespace forms;

struct TClick {
  uint32_t key;
  TMouseButton button;
  TPoint at;
  friend bool operator==(const TClick&, const TClick&) = default;
};

// A 2x1 picture whose pixels tell their bytes apart.
const TSharedPixels kPicture =
    std::make_shared<const TPixels>(TPixels{2, 1, {0x80112233u, 0xff445566u}});
const TSharedPixels kOtherPicture =
    std::make_shared<const TPixels>(TPixels{2, 1, {0xff000000u, 0x00000000u}});

// sd-bus as the program loads it: the item's calls go through this table.
const TBusLibrary& Library() {
  static std::string why;
  static const std::unique_ptr<TBusLibrary> library = TBusLibrary::Load(TBusLibrary::kFile, why);
  if (!library) ADD_FAILURE() << why;
  return *library;
}

class SniItem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus_.Address().empty()) GTEST_SKIP() << "no dbus-daemon to run against";
  }

  std::unique_ptr<TX11StatusItem> MakeItem() {
    return std::make_unique<TX11StatusItem>(
        Library(), bus_.Address(), "quorvel-test",
        [this](uint32_t key, TMouseButton button, TPoint at) {
          clicks_.push_back({key, button, at});
        },
        [this] { ++offer_changes_; });
  }

  // Runs the item and every watcher until `done`.
  bool Until(TX11StatusItem& item, const std::function<bool()>& done,
             std::vector<TFakeWatcher*> watchers = {}, int timeout_ms = 3000) {
    if (watchers.empty() && watcher_) watchers.push_back(watcher_.get());
    return Pump([&] { return item.Fd(); }, [&] { item.Process(); }, watchers, done, timeout_ms);
  }
  // Lets whatever is under way settle, for checks that something did not happen.
  void Settle(TX11StatusItem& item) {
    Until(
        item, [] { return false; }, {}, 150);
  }

  // An item shown at a watcher with a host, with picture, tip and title.
  std::unique_ptr<TX11StatusItem> RegisteredItem() {
    watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
    auto item = MakeItem();
    item->SetTitle("Quorvel");
    item->Set(1, kPicture);
    item->SetTip(1, "365   13:39:29");
    EXPECT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kHost; }));
    item->SetActive(true);
    EXPECT_TRUE(Until(*item, [&] { return !watcher_->Registered().empty(); }));
    return item;
  }

  // The reply to a Get of the item's property, entered into its variant of `type`.
  sd_bus_message* Property(TX11StatusItem& item, const char* name, const char* type) {
    watcher_->GetProperty(item.BusName(1), name);
    if (!Until(item, [&] { return watcher_->Answered(); })) return nullptr;
    sd_bus_message* m = watcher_->Reply();
    if (sd_bus_message_is_method_error(m, nullptr)) return nullptr;
    if (sd_bus_message_enter_container(m, 'v', type) <= 0) return nullptr;
    return m;
  }

  std::optional<std::string> StringProperty(TX11StatusItem& item, const char* name) {
    sd_bus_message* m = Property(item, name, "s");
    const char* value = nullptr;
    if (!m || sd_bus_message_read(m, "s", &value) <= 0) return std::nullopt;
    return std::string(value);
  }

  TPrivateBus bus_;
  std::unique_ptr<TFakeWatcher> watcher_;
  std::vector<TClick> clicks_;
  int offer_changes_ = 0;
};

TEST_F(SniItem, RegistersItsOwnNameWithTheWatcherOnlyOnceShown) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  auto item = MakeItem();
  item->Set(1, kPicture);
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kHost; }));
  Settle(*item);
  EXPECT_TRUE(watcher_->Registered().empty());  // the XEmbed tray may be showing it
  item->SetActive(true);
  ASSERT_TRUE(Until(*item, [&] { return !watcher_->Registered().empty(); }));
  EXPECT_EQ(watcher_->Registered(), std::vector<std::string>{"org.kde.StatusNotifierItem-" +
                                                             std::to_string(getpid()) + "-1"});
}

TEST_F(SniItem, ServesItsPropertiesWithTheTypesHostsRead) {
  auto item = RegisteredItem();
  struct {
    const char* name;
    const char* value;
  } strings[] = {{"Category", "ApplicationStatus"},
                 {"Status", "Active"},
                 {"Id", "quorvel-test"},
                 {"Title", "Quorvel"},
                 {"IconName", ""}};
  for (const auto& s : strings) {
    EXPECT_EQ(StringProperty(*item, s.name), std::optional<std::string>(s.value)) << s.name;
  }
  sd_bus_message* m = Property(*item, "ItemIsMenu", "b");
  int is_menu = 1;
  ASSERT_NE(m, nullptr);
  EXPECT_GT(sd_bus_message_read(m, "b", &is_menu), 0);
  EXPECT_EQ(is_menu, 0);  // a left press is Activate, not a menu of the host's

  // The picture at its own size, ARGB in network byte order.
  m = Property(*item, "IconPixmap", "a(iiay)");
  ASSERT_NE(m, nullptr);
  ASSERT_GT(sd_bus_message_enter_container(m, 'a', "(iiay)"), 0);
  ASSERT_GT(sd_bus_message_enter_container(m, 'r', "iiay"), 0);
  int width = 0, height = 0;
  ASSERT_GT(sd_bus_message_read(m, "ii", &width, &height), 0);
  const void* bytes = nullptr;
  size_t size = 0;
  ASSERT_GE(sd_bus_message_read_array(m, 'y', &bytes, &size), 0);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  const auto* b = static_cast<const uint8_t*>(bytes);
  EXPECT_EQ(std::vector<uint8_t>(b, b + size),
            (std::vector<uint8_t>{0x80, 0x11, 0x22, 0x33, 0xff, 0x44, 0x55, 0x66}));
  ASSERT_GE(sd_bus_message_exit_container(m), 0);
  EXPECT_EQ(sd_bus_message_enter_container(m, 'r', "iiay"), 0);  // one picture only

  // The tip: no icon of its own, the countdown as the title, no body.
  m = Property(*item, "ToolTip", "(sa(iiay)ss)");
  ASSERT_NE(m, nullptr);
  ASSERT_GT(sd_bus_message_enter_container(m, 'r', "sa(iiay)ss"), 0);
  const char *icon_name = nullptr, *title = nullptr, *body = nullptr;
  ASSERT_GT(sd_bus_message_read(m, "s", &icon_name), 0);
  ASSERT_GT(sd_bus_message_enter_container(m, 'a', "(iiay)"), 0);
  EXPECT_EQ(sd_bus_message_enter_container(m, 'r', "iiay"), 0);
  ASSERT_GE(sd_bus_message_exit_container(m), 0);
  ASSERT_GT(sd_bus_message_read(m, "ss", &title, &body), 0);
  EXPECT_STREQ(icon_name, "");
  EXPECT_STREQ(title, "365   13:39:29");
  EXPECT_STREQ(body, "");
}

TEST_F(SniItem, SignalsEachNewPictureTipAndTitleOnce) {
  auto item = RegisteredItem();
  Settle(*item);
  item->Set(1, kPicture);  // unchanged
  item->SetTip(1, "365   13:39:29");
  item->SetTitle("Quorvel");
  Settle(*item);
  EXPECT_EQ(watcher_->Signals("NewIcon"), 0);
  EXPECT_EQ(watcher_->Signals("NewToolTip"), 0);
  EXPECT_EQ(watcher_->Signals("NewTitle"), 0);
  item->Set(1, kOtherPicture);
  item->Set(1, kPicture);
  item->SetTip(1, "365   13:39:28");
  item->SetTitle("Other");
  ASSERT_TRUE(Until(*item, [&] { return watcher_->Signals("NewTitle") == 1; }));
  Settle(*item);
  EXPECT_EQ(watcher_->Signals("NewIcon"), 2);
  EXPECT_EQ(watcher_->Signals("NewToolTip"), 1);
  // And the host reads the new values.
  EXPECT_EQ(StringProperty(*item, "Title"), std::optional<std::string>("Other"));
}

// Each picture's bus form is made once and kept for a while: swinging among more pictures
// than are kept, and back, every read gives the pixels of the picture set last, also when
// whoever set it has let it go.
TEST_F(SniItem, ServesThePictureSetLastAmongManySwungThrough) {
  auto item = RegisteredItem();
  std::vector<TSharedPixels> pictures;
  for (uint32_t i = 0; i < 10; ++i) {
    pictures.push_back(std::make_shared<const TPixels>(TPixels{1, 1, {0xff000000u | i}}));
  }
  auto shown_blue = [&]() -> int {
    sd_bus_message* m = Property(*item, "IconPixmap", "a(iiay)");
    const void* bytes = nullptr;
    size_t size = 0;
    int width = 0, height = 0;
    if (!m || sd_bus_message_enter_container(m, 'a', "(iiay)") <= 0 ||
        sd_bus_message_enter_container(m, 'r', "iiay") <= 0 ||
        sd_bus_message_read(m, "ii", &width, &height) <= 0 ||
        sd_bus_message_read_array(m, 'y', &bytes, &size) < 0 || size != 4) {
      return -1;
    }
    return static_cast<const uint8_t*>(bytes)[3];
  };
  for (int i : {0, 1, 2, 1, 0, 3, 4, 5, 6, 7, 8, 9, 0, 9, 2}) {
    item->Set(1, pictures[i]);
    EXPECT_EQ(shown_blue(), i);
  }
  // A picture its maker no longer holds is still the one shown.
  item->Set(1, std::make_shared<const TPixels>(TPixels{1, 1, {0xff000042u}}));
  EXPECT_EQ(shown_blue(), 0x42);
}

TEST_F(SniItem, IsSilentWhileNotShown) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  auto item = MakeItem();
  item->Set(1, kPicture);
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kHost; }));
  item->Set(1, kOtherPicture);
  item->SetTip(1, "tip");
  Settle(*item);
  EXPECT_EQ(watcher_->Signals("NewIcon"), 0);
  EXPECT_EQ(watcher_->Signals("NewToolTip"), 0);
}

// The host's calls, as the buttons the core hears; anything else clicks nothing.
TEST_F(SniItem, HostCallsArriveAsClicksOfTheirButtonAtTheirPoint) {
  auto item = RegisteredItem();
  const std::string name = item->BusName(1);
  struct {
    const char* member;
    TMouseButton button;
  } calls[] = {{"Activate", TMouseButton::mbLeft},
               {"ContextMenu", TMouseButton::mbRight},
               {"SecondaryActivate", TMouseButton::mbMiddle}};
  for (const auto& c : calls) {
    clicks_.clear();
    watcher_->Call(name, "org.kde.StatusNotifierItem", c.member, "ii", 17, 23);
    ASSERT_TRUE(Until(*item, [&] { return watcher_->Answered(); })) << c.member;
    EXPECT_EQ(watcher_->ErrorName(), "") << c.member;
    EXPECT_EQ(clicks_, (std::vector<TClick>{{1, c.button, {17, 23}}})) << c.member;
  }
  // A host that calls the item's unique name instead of its own name reaches the icon too.
  clicks_.clear();
  const std::string unique = watcher_->OwnerOf(name);
  ASSERT_NE(unique, "");
  watcher_->Call(unique, "org.kde.StatusNotifierItem", "Activate", "ii", 5, 6);
  ASSERT_TRUE(Until(*item, [&] { return watcher_->Answered(); }));
  EXPECT_EQ(clicks_, (std::vector<TClick>{{1, TMouseButton::mbLeft, {5, 6}}}));
  clicks_.clear();
  struct {
    const char* member;
    const char* types;
    bool error;
  } others[] = {{"Scroll", nullptr, true},  // without its arguments
                {"Activate", "s", true},    // of the wrong type
                {"Activate", nullptr, true},
                {"Quit", "ii", true}};
  for (const auto& o : others) {
    watcher_->Call(name, "org.kde.StatusNotifierItem", o.member, o.types, 1, 2);
    ASSERT_TRUE(Until(*item, [&] { return watcher_->Answered(); })) << o.member;
    EXPECT_NE(watcher_->ErrorName(), "") << o.member;
  }
  EXPECT_TRUE(clicks_.empty());
}

// What the watcher answers to whether it has a host.
struct OfferCase {
  const char* name;
  THostAnswer answer;
  TSniOffer offer;
};

class SniOffer : public SniItem, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SniOffer, IsAHostOnlyForATrueBoolean) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  watcher_->host_answer = GetParam().answer;
  auto item = MakeItem();
  EXPECT_EQ(item->Offer(), TSniOffer::kUnknown);
  ASSERT_TRUE(Until(
      *item, [&] { return item->Offer() != TSniOffer::kUnknown; }, {}, 4000));
  EXPECT_EQ(item->Offer(), GetParam().offer);
  EXPECT_NE(item->Fd(), -1);  // nonsense costs nothing: the bus stays
}

INSTANTIATE_TEST_SUITE_P(
    Table, SniOffer,
    ::testing::Values(OfferCase{"Yes", THostAnswer::kYes, TSniOffer::kHost},
                      OfferCase{"No", THostAnswer::kNo, TSniOffer::kNone},
                      OfferCase{"WrongType", THostAnswer::kWrongType, TSniOffer::kNone},
                      OfferCase{"Huge", THostAnswer::kHuge, TSniOffer::kNone},
                      OfferCase{"Error", THostAnswer::kError, TSniOffer::kNone},
                      OfferCase{"NeverAnswers", THostAnswer::kSilent, TSniOffer::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SniItem, FollowsAWatcherThatComesGoesAndComesBack) {
  auto item = MakeItem();
  item->Set(1, kPicture);
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kNone; }));
  // A watcher whose host comes later.
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  watcher_->host_answer = THostAnswer::kNo;
  Settle(*item);
  EXPECT_EQ(item->Offer(), TSniOffer::kNone);
  watcher_->host_answer = THostAnswer::kYes;
  watcher_->AnnounceHost();
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kHost; }));
  item->SetActive(true);
  ASSERT_TRUE(Until(*item, [&] { return watcher_->Registered().size() == 1; }));
  // It goes.
  watcher_.reset();
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kNone; }));
  // Another: the item registers again with it.
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  ASSERT_TRUE(Until(*item, [&] {
    return watcher_->Registered().size() == 1 && item->Offer() == TSniOffer::kHost;
  }));
  EXPECT_EQ(watcher_->Registered().front(), item->BusName(1));
}

// A host that claims the watcher's signals from another connection is not the watcher.
TEST_F(SniItem, HearsHostsOnlyFromTheWatcherItself) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  watcher_->host_answer = THostAnswer::kNo;
  auto item = MakeItem();
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kNone; }));
  TFakeWatcher impostor(bus_.Address(), false);
  watcher_->host_answer = THostAnswer::kYes;  // were it asked again
  impostor.AnnounceHost();
  Settle(*item);
  EXPECT_EQ(item->Offer(), TSniOffer::kNone);
}

TEST_F(SniItem, GivesItsNameBackWhenWithdrawnOrRemoved) {
  auto item = RegisteredItem();
  const std::string name = item->BusName(1);
  auto gone = [&] {
    const auto& g = watcher_->NamesGone();
    return std::count(g.begin(), g.end(), name);
  };
  item->SetActive(false);
  ASSERT_TRUE(Until(*item, [&] { return gone() == 1; }));
  item->SetActive(true);
  ASSERT_TRUE(Until(*item, [&] { return watcher_->Registered().size() == 2; }));
  item->Remove(1);
  ASSERT_TRUE(Until(*item, [&] { return gone() == 2; }));
}

TEST_F(SniItem, AWatcherThatRefusesTheItemOffersNothing) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  watcher_->refuse_items = true;
  auto item = MakeItem();
  item->Set(1, kPicture);
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kHost; }));
  item->SetActive(true);
  ASSERT_TRUE(Until(*item, [&] { return item->Offer() == TSniOffer::kNone; }));
}

TEST_F(SniItem, ABusThatGoesAwayLeavesNoneAndNothingBroken) {
  auto item = RegisteredItem();
  const int changes = offer_changes_;
  bus_.Stop();
  ASSERT_TRUE(Until(*item, [&] { return item->Fd() == -1; }, {}));
  EXPECT_EQ(item->Offer(), TSniOffer::kNone);
  EXPECT_EQ(offer_changes_, changes + 1);
  EXPECT_EQ(item->TimeoutMs(), -1);
  item->Set(1, kOtherPicture);
  item->SetTip(1, "tip");
  item->SetActive(false);
  item->Remove(1);
}

TEST(SniItemWithoutBus, OffersNothingAtOnce) {
  TX11StatusItem item(Library(), "unix:path=/nonexistent/quorvel-bus", "quorvel-test", nullptr,
                      nullptr);
  EXPECT_EQ(item.Offer(), TSniOffer::kNone);
  EXPECT_EQ(item.Fd(), -1);
  item.Set(1, kPicture);
  item.SetActive(true);
  item.Process();
}

}  // namespace
}  // namespace quorvel::testing
