// The X11 backend's tray as a whole, on a private Xvfb and a private session bus: one
// protocol at a time as XEmbed hosts and StatusNotifierWatchers come and go, and a host's
// click as the core hears it. Skipped without Xvfb or dbus-daemon.
// GoogleTest first: Xlib's macros (None, Bool) would clash with its names.
#include <gtest/gtest.h>

#include "platform/x11/x11_trays.h"
// After the form library's headers, as Xlib's macros would rewrite their names.
#include "platform/x11/x11_errors.h"
#include "tests/fake_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
    Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(display, selection, window_, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = root;
    e.xclient.message_type = XInternAtom(display, "MANAGER", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = long(selection);
    e.xclient.data.l[2] = long(window_);
    XSendEvent(display, root, False, StructureNotifyMask, &e);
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
      }
    }
  }

  int docks = 0;

 private:
  Display* display_;
  Window window_;
};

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
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
      close(fds[0]);
      int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 1);
      dup2(quiet, 2);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t got = server_ > 0 ? read(fds[0], number, sizeof number - 1) : 0;
    close(fds[0]);
    if (got > 0) display_name_ = ":" + std::string(number, got - 1);
    InstallX11ErrorHandlers();
  }

  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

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

  void MakeTrays() {
    trays_ = std::make_unique<TX11Trays>(
        ours_, 0, bus_.Address(), "quorvel-test",
        [this](uint32_t key, TMouseAction action, TMouseButton button, TPoint at, const TRect&) {
          mouse_.push_back({key, action, button, at});
        },
        [](uint32_t) {}, false);
    trays_->Set(1, TPixels{2, 2, std::vector<uint32_t>(4, 0xffff0000u)});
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
  int Docks() const { return host_ ? host_->docks : 0; }
  long Withdrawn() const {
    if (!watcher_) return 0;
    const auto& gone = watcher_->NamesGone();
    return std::count_if(gone.begin(), gone.end(), [](const std::string& name) {
      return name.find("org.kde.StatusNotifierItem-") == 0;
    });
  }

  static inline pid_t server_ = 0;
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
  Settle();
  EXPECT_EQ(Registered(), 0u);
  host_.reset();
  ASSERT_TRUE(Until([&] { return Registered() == 1; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kSni);
  // The watcher goes too: the icon waits at the bus for the next one, or for an XEmbed host.
  watcher_.reset();
  Settle();
  host_ = std::make_unique<TXEmbedHost>(theirs_);
  ASSERT_TRUE(Until([&] { return Docks() == 1; }));
  EXPECT_EQ(trays_->Protocol(), TTrayProtocol::kXEmbed);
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

}  // namespace
}  // namespace quorvel::testing
