// The X11 backend's tray as a whole, on a private Xvfb and a private session bus: one
// protocol at a time as XEmbed hosts and StatusNotifierWatchers come and go, and a host's
// click as the core hears it. Skipped without Xvfb or dbus-daemon.
// GoogleTest first: Xlib's macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_trays.h"
// After the form library's headers, as Xlib's macros would rewrite their names.
#include "platform/x11/x11_errors.h"
#include "tests/bus_environment.h"
#include "tests/e2e/helpers/manager_selection.h"
#include "tests/fake_watcher.h"
#include "tests/private_xvfb.h"

#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's name for the event type would rewrite the sink's method of the same name.
#undef FocusIn

namespace quorvel::testing {
namespace {

using namespace forms;

// An XEmbed tray host on a connection of its own: it owns the selection and counts the dock
// requests it gets.
class TXEmbedHost {
 public:
  explicit TXEmbedHost(Display* display) : display_(display) {
    Window root = DefaultRootWindow(display);
    window_ = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    OwnManagerSelection(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False), window_);
    XFlush(display);
  }
  ~TXEmbedHost() {
    XDestroyWindow(display_, window_);
    XFlush(display_);
  }

  void Process() {
    Atom opcode = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == ClientMessage && e.xclient.message_type == opcode && e.xclient.data.l[1] == 0) {
        ++docks;
        docked = Window(e.xclient.data.l[2]);
        // Watched for its end, as a host would.
        XSelectInput(display_, Window(e.xclient.data.l[2]), StructureNotifyMask);
      } else if (e.type == DestroyNotify && e.xdestroywindow.window != window_) {
        ++undocks;
      }
    }
  }

  int docks = 0;
  int undocks = 0;    // docked windows destroyed
  Window docked = 0;  // the latest icon window

 private:
  Display* display_;
  Window window_;
};

TSharedPixels Shared(TPixels pixels) {
  return std::make_shared<const TPixels>(std::move(pixels));
}

struct TMouse {
  uint32_t key;
  TMouseAction action;
  TMouseButton button;
  TPoint at;
  friend bool operator==(const TMouse&, const TMouse&) = default;
};

class X11Trays : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_name_ = server_.Start();
    InstallX11ErrorHandlers();
  }

  static void TearDownTestSuite() { server_.Stop(); }

  void SetUp() override {
    if (display_name_.empty()) GTEST_SKIP() << "no Xvfb to run against";
    if (bus_.Address().empty()) GTEST_SKIP() << "no dbus-daemon to run against";
    ours_ = XOpenDisplay(display_name_.c_str());
    theirs_ = XOpenDisplay(display_name_.c_str());
    ASSERT_TRUE(ours_ && theirs_);
    // The backend listens on the root for the hosts' announcements.
    XSelectInput(ours_, DefaultRootWindow(ours_), StructureNotifyMask);
  }

  void TearDown() override {
    trays_.reset();
    host_.reset();
    watcher_.reset();
    if (ours_) XCloseDisplay(ours_);
    if (theirs_) XCloseDisplay(theirs_);
  }

  void MakeTrays(bool sni_first = false, const char* bus_library = TBusLibrary::kFile,
                 std::optional<std::string> bus_address = std::nullopt) {
    trays_ = std::make_unique<TX11Trays>(
        ours_, 0, bus_address.value_or(bus_.Address()), "quorvel-test",
        [this](uint32_t key, TMouseAction action, TMouseButton button, TPoint at, const TRect&) {
          mouse_.push_back({key, action, button, at});
        },
        [](uint32_t) {}, sni_first, bus_library);
    trays_->Set(1, Shared(TPixels{2, 2, std::vector<uint32_t>(4, 0xffff0000u)}));
  }

  // Runs both sides until `done`, or for a while when it never is.
  bool Until(const std::function<bool()>& done, int timeout_ms = 3000) {
    std::vector<TFakeWatcher*> watchers;
    if (watcher_) watchers.push_back(watcher_.get());
    return Pump([&] { return trays_->BusWait().fd; },
                [&] {
                  trays_->ProcessBus();
                  while (XPending(ours_)) {
                    XEvent e;
                    XNextEvent(ours_, &e);
                    trays_->HandleEvent(e);
                  }
                  if (host_) host_->Process();
                },
                watchers, done, timeout_ms);
  }
  void Settle() {
    Until([] { return false; }, 200);
  }

  size_t Registered() const { return watcher_ ? watcher_->Registered().size() : 0; }
  // The registered item's property, entered into its variant of `type`; null without one.
  sd_bus_message* ItemProperty(const char* name, const char* type) {
    watcher_->GetProperty(watcher_->Registered().back(), name);
    if (!Until([&] { return watcher_->Answered(); })) return nullptr;
    sd_bus_message* m = watcher_->Reply();
    if (sd_bus_message_is_method_error(m, nullptr)) return nullptr;
    return sd_bus_message_enter_container(m, 'v', type) > 0 ? m : nullptr;
  }
  int Docks() const { return host_ ? host_->docks : 0; }
  long Withdrawn() const {
    if (!watcher_) return 0;
    const auto& gone = watcher_->NamesGone();
    return std::count_if(gone.begin(), gone.end(), [](const std::string& name) {
      return name.find("org.kde.StatusNotifierItem-") == 0;
    });
  }

  static inline quorvel::testing::TPrivateXvfb server_;
  static inline std::string display_name_;
  TPrivateBus bus_;
  Display* ours_ = nullptr;
  Display* theirs_ = nullptr;
  std::unique_ptr<TFakeWatcher> watcher_;
  std::unique_ptr<TXEmbedHost> host_;
  std::unique_ptr<TX11Trays> trays_;
  std::vector<TMouse> mouse_;
};

// What is there at start, and the one protocol that shows the icon.
struct StartCase {
  const char* name;
  bool watcher;
  bool selection;
  TTrayProtocol chosen;
};

class X11TraysAtStart : public X11Trays, public ::testing::WithParamInterface<StartCase> {};

TEST_P(X11TraysAtStart, ShowOneIcon) {
  const StartCase& c = GetParam();
  if (c.watcher) watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  if (c.selection) host_ = std::make_unique<TXEmbedHost>(theirs_);
  MakeTrays();
  // The XEmbed host is known before the bus has said anything.
  if (c.selection) {
    EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kXEmbed);
  }
  Until([&] { return Registered() > 0 || Docks() > 0; }, 1000);
  Settle();
  EXPECT_EQ(trays_->Protocol(), c.chosen);
  EXPECT_EQ(Docks(), c.chosen == TTrayProtocol::kXEmbed ? 1 : 0);
  EXPECT_EQ(Registered(), c.chosen == TTrayProtocol::kSni ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, X11TraysAtStart,
    ::testing::Values(StartCase{"WatcherOnly", true, false, TTrayProtocol::kSni},
                      StartCase{"SelectionOnly", false, true, TTrayProtocol::kXEmbed},
                      StartCase{"Both", true, true, TTrayProtocol::kXEmbed},
                      StartCase{"Neither", false, false, TTrayProtocol::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11Trays, MoveToTheXEmbedHostThatComesAndBackWhenItGoes) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  MakeTrays();
  ASSERT_TRUE(Until([&] { return Registered() == 1; }));
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  ASSERT_TRUE(Until([&] { return Docks() == 1 && Withdrawn() == 1; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kXEmbed);
  host_.reset();
  ASSERT_TRUE(Until([&] { return Registered() == 2; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kSni);
}

TEST_F(X11Trays, MoveToAWatcherOnlyWhenTheXEmbedHostHasGone) {
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  MakeTrays();
  ASSERT_TRUE(Until([&] { return Docks() == 1; }));
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  // What changes while the bus is not connected reaches the item once it is.
  trays_->Set(1, Shared(TPixels{1, 1, {0xff0000ffu}}));
  trays_->SetTip(1, "365   01:23:45");
  trays_->SetTitle("Quorvel");
  Settle();
  EXPECT_EQ(Registered(), 0u);
  EXPECT_FALSE(trays_->BusLoaded());  // the rule gives the XEmbed host the icon anyway
  host_.reset();
  ASSERT_TRUE(Until([&] { return Registered() == 1; }));
  EXPECT_TRUE(trays_->BusLoaded());
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kSni);
  sd_bus_message* m = ItemProperty("IconPixmap", "a(iiay)");
  ASSERT_NE(m, nullptr);
  int width = 0, height = 0;
  const void* bytes = nullptr;
  size_t size = 0;
  ASSERT_GT(sd_bus_message_enter_container(m, 'a', "(iiay)"), 0);
  ASSERT_GT(sd_bus_message_enter_container(m, 'r', "iiay"), 0);
  ASSERT_GT(sd_bus_message_read(m, "ii", &width, &height), 0);
  ASSERT_GE(sd_bus_message_read_array(m, 'y', &bytes, &size), 0);
  const auto* b = static_cast<const uint8_t*>(bytes);
  EXPECT_EQ(std::vector<uint8_t>(b, b + size), (std::vector<uint8_t>{0xff, 0x00, 0x00, 0xff}));
  EXPECT_EQ(width * height, 1);
  m = ItemProperty("ToolTip", "(sa(iiay)ss)");
  ASSERT_NE(m, nullptr);
  const char* title = nullptr;
  ASSERT_GT(sd_bus_message_enter_container(m, 'r', "sa(iiay)ss"), 0);
  ASSERT_GT(sd_bus_message_skip(m, "sa(iiay)"), 0);
  ASSERT_GT(sd_bus_message_read(m, "s", &title), 0);
  EXPECT_STREQ(title, "365   01:23:45");
  m = ItemProperty("Title", "s");
  ASSERT_NE(m, nullptr);
  ASSERT_GT(sd_bus_message_read(m, "s", &title), 0);
  EXPECT_STREQ(title, "Quorvel");
  // The watcher goes too: the icon waits at the bus for the next one, or for an XEmbed host.
  watcher_.reset();
  Settle();
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  ASSERT_TRUE(Until([&] { return Docks() == 1; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kXEmbed);
}

// The XEmbed tray, given no pictures while the item shows the icon, starts with the latest.
TEST_F(X11Trays, TheXEmbedTrayShowsThePictureSetWhileTheItemShowedTheIcon) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  MakeTrays();  // red
  ASSERT_TRUE(Until([&] { return Registered() == 1; }));
  trays_->Set(1, Shared(TPixels{2, 2, std::vector<uint32_t>(4, 0xff00ff00u)}));
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  ASSERT_TRUE(Until([&] { return Docks() == 1; }));
  // Shown as a host would: sized and mapped; the icon paints at the exposure.
  XResizeWindow(theirs_, host_->docked, 8, 8);
  XMapWindow(theirs_, host_->docked);
  XSync(theirs_, False);
  unsigned long pixel = 0;
  Until(
      [&] {
        XSync(ours_, False);
        XImage* image = XGetImage(theirs_, host_->docked, 4, 4, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel == 0x00ff00u;
      },
      1000);
  EXPECT_EQ(pixel, 0x00ff00u);
}

TEST_F(X11Trays, ABusThatGoesAwayHandsTheIconToTheXEmbedHost) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  MakeTrays();
  ASSERT_TRUE(Until([&] { return Registered() == 1; }));
  watcher_.reset();
  bus_.Stop();
  ASSERT_TRUE(Until([&] { return trays_->BusWait().fd == -1; }));
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  ASSERT_TRUE(Until([&] { return Docks() == 1; }));
}

// Where the XEmbed tray is a proxy that drops tips, a watcher with a host comes first: the
// XEmbed icon is taken out of its host for it, and a restarted XEmbed host gets nothing.
TEST_F(X11Trays, OnAProxyDesktopTheWatcherTakesTheIconFromTheXEmbedHost) {
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  MakeTrays(true);
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kNone);  // until the bus has answered
  ASSERT_TRUE(Until([&] { return Docks() == 1; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kXEmbed);
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  ASSERT_TRUE(Until([&] { return Registered() == 1 && host_->undocks == 1; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kSni);
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  Settle();
  EXPECT_EQ(Docks(), 0);
  EXPECT_EQ(Registered(), 1u);
}

// Whether sd-bus is loaded from the start: only where a bus may be there and the rule could
// choose the item.
struct LoadCase {
  const char* name;
  bool bus;  // the private bus's address; else none, in the environment either
  bool selection;
  bool sni_first;
  bool loaded;
};

class X11TraysBusLibrary : public X11Trays, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(X11TraysBusLibrary, LoadedOnlyWhereTheItemCanBeChosen) {
  const LoadCase& c = GetParam();
  TBusEnvironment no_bus(nullptr, "/nonexistent/quorvel-runtime");
  if (c.selection) host_ = std::make_unique<TXEmbedHost>(theirs_);
  MakeTrays(c.sni_first, TBusLibrary::kFile, c.bus ? bus_.Address() : "");
  Settle();
  EXPECT_EQ(trays_->BusLoaded(), c.loaded);
  EXPECT_EQ(trays_->BusWait().fd >= 0, c.loaded);
  EXPECT_EQ(trays_->Protocol(), c.selection ? TTrayProtocol::kXEmbed : TTrayProtocol::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    Table, X11TraysBusLibrary,
    ::testing::Values(LoadCase{"NoBus", false, false, false, false},
                      LoadCase{"NoBusOnAProxyDesktop", false, true, true, false},
                      LoadCase{"XEmbedHost", true, true, false, false},
                      LoadCase{"XEmbedHostOnAProxyDesktop", true, true, true, true},
                      LoadCase{"NoHost", true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without sd-bus, or with one that lacks a call, the XEmbed tray shows the icon as ever, and
// the user hears why once, however often the hosts change.
class X11TraysWithoutBusLibrary : public X11Trays,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(X11TraysWithoutBusLibrary, TheXEmbedTrayShowsTheIconAndTheUserIsToldOnce) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  ::testing::internal::CaptureStderr();
  MakeTrays(false, GetParam());
  Settle();
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  bool docked = Until([&] { return Docks() == 1; });
  host_.reset();
  Settle();
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  bool docked_again = Until([&] { return Docks() == 1; });
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(docked);
  EXPECT_TRUE(docked_again);
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kXEmbed);
  EXPECT_FALSE(trays_->BusLoaded());
  EXPECT_EQ(Registered(), 0u);
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_NE(told.find("XEmbed system tray only"), std::string::npos) << told;
  EXPECT_NE(told.find(GetParam()), std::string::npos) << told;
}

INSTANTIATE_TEST_SUITE_P(Files, X11TraysWithoutBusLibrary,
                         ::testing::Values("libquorvel-no-such-bus.so.0",  // not there
                                           "libc.so.6"),                   // without sd-bus
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Missing" : "WithoutItsCalls");
                         });

// A host's click is a press and a release, as on an XEmbed icon, so the core's double-click
// rule and the program's handler decide as there.
TEST_F(X11Trays, AHostsClickIsAPressAndARelease) {
  watcher_ = std::make_unique<TFakeWatcher>(bus_.Address());
  MakeTrays();
  ASSERT_TRUE(Until([&] { return Registered() == 1; }));
  watcher_->Call(watcher_->Registered().front(), "org.kde.StatusNotifierItem", "ContextMenu", "ii",
                 900, 5);
  ASSERT_TRUE(Until([&] { return watcher_->Answered(); }));
  EXPECT_EQ(mouse_,
            (std::vector<TMouse>{{1, TMouseAction::kPress, TMouseButton::mbRight, {900, 5}},
                                 {1, TMouseAction::kRelease, TMouseButton::mbRight, {900, 5}}}));
}

// The backend's one wait wakes for the bus: a host's call arrives at once, not at the next
// deadline.
class TTrayPresses : public TBackendEvents {
 public:
  void MouseInput(TSurfaceId, TMouseAction, TMouseButton, TPoint) override {}
  void KeyInput(TSurfaceId, TKey) override {}
  void FocusIn(TSurfaceId) override {}
  void CloseRequest(TSurfaceId) override {}
  void Moved(TSurfaceId, TPoint) override {}
  void Iconified(TSurfaceId, bool) override {}
  void TrayMouse(uint32_t, TMouseAction action, TMouseButton, TPoint, const TRect&) override {
    if (action == TMouseAction::kPress) ++presses;
  }
  void TrayLeave(uint32_t) override {}
  void WindowMessage(TSurfaceId, uint32_t, uintptr_t, intptr_t) override {}
  int Turn() override { return -1; }
  int presses = 0;
};

int64_t MonotonicNowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

TEST_F(X11Trays, TheBackendsWaitWakesForTheBus) {
  // The watcher and host in a process of their own, since the backend's wait holds this one:
  // it clicks the item as soon as it is registered.
  pid_t peer = fork();
  if (peer == 0) {
    TFakeWatcher watcher(bus_.Address());
    const int64_t until = MonotonicNowMs() + 8000;
    bool called = false;
    while (MonotonicNowMs() < until && !watcher.Answered()) {
      watcher.Process();
      if (!called && !watcher.Registered().empty()) {
        watcher.Call(watcher.Registered().front(), "org.kde.StatusNotifierItem", "Activate", "ii",
                     3, 4);
        called = true;
      }
      pollfd fd{watcher.Fd(), POLLIN, 0};
      poll(&fd, 1, 20);
    }
    _exit(0);
  }
  ASSERT_GT(peer, 0);
  setenv("DISPLAY", display_name_.c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
  TPosixSystem system;
  std::string error;
  {
    std::unique_ptr<TBackend> backend = CreateX11Backend(system, error);
    ASSERT_TRUE(backend) << error;
    TTrayPresses sink;
    backend->SetEventSink(&sink);
    backend->TraySet(1, Shared(TPixels{2, 2, std::vector<uint32_t>(4, 0xff00ff00u)}));
    const int64_t start = MonotonicNowMs();
    while (sink.presses == 0 && MonotonicNowMs() - start < 8000) backend->WaitForEvents(5000);
    const int64_t took = MonotonicNowMs() - start;
    EXPECT_EQ(sink.presses, 1);
    // Without the bus in the poll its first answer would wait for the call's own timeout.
    EXPECT_LT(took, 1500);
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  waitpid(peer, nullptr, 0);
}

// The wait also ends at the bus's own deadline: a watcher that never answers is taken for
// none when its call times out, and on a desktop that would rather have the item the XEmbed
// host then gets the icon.
TEST_F(X11Trays, TheBackendsWaitEndsACallThatIsNeverAnswered) {
  pid_t peer = fork();
  if (peer == 0) {
    TFakeWatcher watcher(bus_.Address());
    watcher.host_answer = THostAnswer::kSilent;
    const int64_t until = MonotonicNowMs() + 6000;
    while (MonotonicNowMs() < until) {
      watcher.Process();
      pollfd fd{watcher.Fd(), POLLIN, 0};
      poll(&fd, 1, 50);
    }
    _exit(0);
  }
  ASSERT_GT(peer, 0);
  // The watcher's name is taken before the backend asks for it.
  TFakeWatcher probe(bus_.Address(), false);
  for (int i = 0; i < 100 && probe.OwnerOf("org.kde.StatusNotifierWatcher").empty(); ++i) {
    usleep(20'000);
  }
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  setenv("DISPLAY", display_name_.c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  TPosixSystem system;
  std::string error;
  {
    std::unique_ptr<TBackend> backend = CreateX11Backend(system, error);
    ASSERT_TRUE(backend) << error;
    TTrayPresses sink;
    backend->SetEventSink(&sink);
    backend->TraySet(1, Shared(TPixels{2, 2, std::vector<uint32_t>(4, 0xff00ff00u)}));
    const int64_t start = MonotonicNowMs();
    int waits = 0;
    while (Docks() == 0 && MonotonicNowMs() - start < 4000) {
      backend->WaitForEvents(5000);
      host_->Process();
      ++waits;
    }
    const int64_t took = MonotonicNowMs() - start;
    EXPECT_EQ(Docks(), 1);
    EXPECT_GE(took, 1500);  // not before the call's timeout
    EXPECT_LT(waits, 20);   // slept, did not spin
  }
  unsetenv("XDG_CURRENT_DESKTOP");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  waitpid(peer, nullptr, 0);
}

}  // namespace
}  // namespace quorvel::testing
