// Where the window system offers its own menus, colour chooser, message boxes, shell icons and
// window calls, the program's calls reach them with the program's data, and their answers come
// back: the whole program on the headless display with a recording offer.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/native_calls.h"
#include "platform/winapi/message_box.h"
#include "platform/winapi/notify_icon.h"
#include "platform/winapi/window_calls.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
constexpr HWND kTopmost = HWND(-1);
constexpr HWND kNotTopmost = HWND(-2);

// Records every call and answers as told.
class TFakeNative : public TNativeCalls {
 public:
  struct Item {
    std::string caption;
    bool checked, enabled, separator;
    friend bool operator==(const Item&, const Item&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Item& i) {
      return o << '"' << i.caption << '"' << (i.checked ? " checked" : "")
               << (i.enabled ? "" : " greyed") << (i.separator ? " line" : "");
    }
  };
  struct Menu {
    HWND owner;
    std::vector<Item> items;
    TPoint at;
  };
  struct Colour {
    HWND owner;
    uint32_t initial;
    std::array<uint32_t, 16> custom;
  };
  struct Box {
    HWND owner;
    std::string text, caption;
    uint32_t flags;
  };
  struct Notify {
    uint32_t operation;
    HWND window;
    uint32_t id, flags, callback;
    const TPixels* icon;
    std::string tip;
  };
  struct Pos {
    HWND window, after;
    int x, y, cx, cy;
    uint32_t flags;
  };

  std::vector<Menu> menus;
  std::function<int(const Menu&)> pick = [](const Menu&) { return -1; };
  std::vector<Colour> colours;
  std::function<bool(uint32_t&, std::array<uint32_t, 16>&)> choose = [](auto&, auto&) {
    return false;
  };
  std::vector<Box> boxes;
  int box_answer = IDCANCEL;
  std::vector<Notify> notes;
  bool notify_result = true;
  std::vector<Pos> positions;
  bool position_result = true;
  std::vector<std::pair<HWND, int>> shows;
  TSize screen{1280, 1024};
  // Run once inside the next menu, chooser or box.
  std::function<void()> in_menu, in_chooser, in_box;

  int TrackMenu(HWND owner, const std::vector<TNativeMenuItem>& items, TPoint at) override {
    Menu menu{owner, {}, at};
    for (const auto& i : items) {
      menu.items.push_back({std::string(i.caption), i.checked, i.enabled, i.separator});
    }
    menus.push_back(menu);
    RunOnce(in_menu);
    return pick(menu);
  }
  bool ChooseColour(HWND owner, uint32_t& colour, std::array<uint32_t, 16>& custom) override {
    colours.push_back({owner, colour, custom});
    RunOnce(in_chooser);
    return choose(colour, custom);
  }
  int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                     uint32_t flags) override {
    boxes.push_back({owner, text, caption, flags});
    RunOnce(in_box);
    return box_answer;
  }
  bool NotifyIcon(uint32_t operation, const TNotifyRecord& r) override {
    notes.push_back(
        {operation, r.window, r.id, r.flags, r.callback_message, r.icon, std::string(r.tip)});
    return notify_result;
  }
  bool SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy,
                    uint32_t flags) override {
    positions.push_back({window, after, x, y, cx, cy, flags});
    return position_result;
  }
  bool ShowWindow(HWND window, int command) override {
    shows.emplace_back(window, command);
    return true;
  }
  int SystemMetric(int index) override {
    return index == SM_CXSCREEN ? screen.cx : index == SM_CYSCREEN ? screen.cy : 0;
  }

 private:
  static void RunOnce(std::function<void()>& step) {
    if (auto run = std::exchange(step, nullptr)) run();
  }
};

class NativeCalls : public ::testing::Test {
 protected:
  explicit NativeCalls(const TLocalTime& start = kDay) : s(start) {
    s.Display().OfferNativeCalls(&native);
    EXPECT_TRUE(s.Start());
  }
  // A right press and release on the face, with the item of that caption chosen ("" none).
  void ChooseFromFace(const std::string& caption) {
    native.pick = [caption](const TFakeNative::Menu& m) {
      for (size_t i = 0; i < m.items.size(); ++i) {
        if (m.items[i].caption == caption) return int(i);
      }
      return -1;
    };
    TPoint p = s.On(s.Main().bmpClock, 20, 10);
    s.Press(p, TMouseButton::mbRight);
    s.Release(p, TMouseButton::mbRight);
    s.Process();
  }
  TPoint FacePoint() { return s.On(s.Main().bmpClock, 20, 10); }
  void TrayMessage(uint32_t mouse_message) {
    s.App().PostMessage(s.Main().Handle(), 1124, 1, intptr_t(mouse_message));
    s.Process();
  }

  TFakeNative native;
  TScenario s;
};

TEST_F(NativeCalls, TheMenuShowsTheItemsAsTheyStandAtThePointer) {
  ChooseFromFace("");
  ASSERT_EQ(native.menus.size(), 1u);
  const auto& menu = native.menus[0];
  EXPECT_EQ(menu.at, FacePoint());
  EXPECT_EQ(menu.owner, s.App().Handle());
  const std::vector<TFakeNative::Item> expected = {
      {"About", false, true, false},     {"-", false, true, true},
      {"Ends 2000", false, true, false}, {"Ends 2001", true, true, false},
      {"LED Color", false, true, false}, {"Background Color", false, true, false},
      {"Hide", false, true, false},      {"On Top", true, true, false},
      {"-", false, true, true},          {"Exit", false, true, false},
  };
  EXPECT_EQ(menu.items, expected);
  // Nothing of the library's own menu: no menu window, no grab.
  for (TSurfaceId id : s.Display().Stacking()) {
    EXPECT_NE(s.Display().Surface(id)->params.kind, TSurfaceKind::kMenu);
  }
  EXPECT_EQ(s.Main().ControlMenu->Window(), nullptr);
}

// As a command message: once the menu has closed and the handler that opened it is done.
TEST_F(NativeCalls, TheChosenItemRunsOnceTheMenuHasClosed) {
  bool visible_while_open = false;
  native.in_menu = [&] { visible_while_open = s.Main().Visible(); };
  native.pick = [](const TFakeNative::Menu&) { return 6; };  // Hide
  s.Main().ControlMenu->Popup(100, 100);
  EXPECT_TRUE(visible_while_open);
  EXPECT_TRUE(s.Main().Visible());
  s.Process();
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_TRUE(s.Main().Hide->Checked);
}

// A line, a greyed item or an answer outside the menu chooses nothing.
TEST_F(NativeCalls, OnlyAnItemThatCanBeChosenRuns) {
  s.Main().Ends2000->Enabled = false;
  for (int answer : {-1, 1, 2, 10, 1000}) {
    SCOPED_TRACE(answer);
    native.pick = [answer](const TFakeNative::Menu&) { return answer; };
    s.Press(FacePoint(), TMouseButton::mbRight);
    s.Release(FacePoint(), TMouseButton::mbRight);
    s.Process();
    EXPECT_TRUE(s.Main().Ends2001->Checked);
    EXPECT_FALSE(s.Main().Ends2000->Checked);
  }
}

class NativeCallsIn2000 : public NativeCalls {
 protected:
  NativeCallsIn2000() : NativeCalls({2000, 6, 1, 12, 0, 0}) {}
};

// The pop-up handler runs first, so its greying is in the menu it opens.
TEST_F(NativeCallsIn2000, ThePopupHandlersChangesShowInThatOpening) {
  s.Main().Ends2001->Checked = false;
  ChooseFromFace("");
  ASSERT_EQ(native.menus.size(), 1u);
  EXPECT_FALSE(native.menus[0].items[2].enabled);  // Ends 2000
  EXPECT_TRUE(native.menus[0].items[3].checked);   // Ends 2001
}

// The screen the program counts its tray menu's corner from is the window system's.
TEST_F(NativeCalls, TheTrayMenuOpensFromTheWindowSystemsScreen) {
  ChooseFromFace("Hide");
  ASSERT_FALSE(s.Main().Visible());
  native.pick = [](const TFakeNative::Menu&) { return -1; };
  TrayMessage(WM_RBUTTONDOWN);
  ASSERT_EQ(native.menus.size(), 2u);
  EXPECT_EQ(native.menus[1].at, (TPoint{1180, 924}));
  // A left press brings the clock back and shows the application window, natively.
  TrayMessage(WM_LBUTTONDOWN);
  EXPECT_TRUE(s.Main().Visible());
  ASSERT_FALSE(native.shows.empty());
  EXPECT_EQ(native.shows.back(), (std::pair<HWND, int>{s.App().Handle(), SW_SHOW}));
}

TEST_F(NativeCalls, TheIconsRecordGoesToTheShellAsTheProgramFillsIt) {
  // The activation's refresh sends a modify, then the add.
  ASSERT_EQ(native.notes.size(), 2u);
  const auto& add = native.notes[1];
  EXPECT_EQ(native.notes[0].operation, NIM_MODIFY);
  EXPECT_EQ(add.operation, NIM_ADD);
  EXPECT_EQ(add.window, s.Main().Handle());
  EXPECT_EQ(add.id, 1u);
  EXPECT_EQ(add.flags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(add.callback, 1124u);
  EXPECT_EQ(add.icon, &s.Main().Image1->Picture().Pixels());
  EXPECT_EQ(add.tip, "");
  // Each tick steps the picture; the tip is the text of the tick before.
  s.Tick();
  const std::string first_text = s.Main().Days->Caption() + "   " + s.Main().HMS->Caption();
  s.Tick();
  const auto& second = native.notes.back();
  EXPECT_EQ(second.operation, NIM_MODIFY);
  EXPECT_EQ(second.icon, &s.Main().Image3->Picture().Pixels());
  EXPECT_EQ(second.tip, first_text);
  // The library's own notification area is not involved: no icon in its tray.
  EXPECT_TRUE(s.Display().Tray().empty());
  ChooseFromFace("Exit");
  EXPECT_EQ(native.notes.back().operation, NIM_DELETE);
  EXPECT_EQ(native.notes.back().window, s.Main().Handle());
}

TEST_F(NativeCalls, TheShellsAnswerIsTheCallsAndOnlyTheKnownRecordIsPassed) {
  NOTIFYICONDATA d{};
  d.cbSize = sizeof d;
  d.hWnd = s.Main().Handle();
  d.uID = 7;
  d.uFlags = NIF_TIP;
  std::fill(std::begin(d.szTip), std::end(d.szTip), 'x');  // no terminating NUL
  native.notes.clear();
  native.notify_result = false;
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &d), 0);
  native.notify_result = true;
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &d), 1);
  ASSERT_EQ(native.notes.size(), 2u);
  EXPECT_EQ(native.notes[1].tip, std::string(63, 'x'));
  EXPECT_EQ(native.notes[1].icon, nullptr);
  d.cbSize = 956;
  EXPECT_EQ(Shell_NotifyIcon(NIM_MODIFY, &d), 0);
  EXPECT_EQ(native.notes.size(), 2u);
}

// A first run keeps the clock on top; the choice takes it out of the band.
TEST_F(NativeCalls, OnTopIsTheWindowSystemsCallAndTheBandFollowsIt) {
  ASSERT_TRUE(s.App().Windows().ApplicationTopmost());
  native.positions.clear();
  ChooseFromFace("On Top");
  ASSERT_EQ(native.positions.size(), 1u);
  const auto& p = native.positions[0];
  EXPECT_EQ(p.window, s.App().Handle());
  EXPECT_EQ(p.after, kNotTopmost);
  EXPECT_EQ(p.x, s.Main().Left());
  EXPECT_EQ(p.y, s.Main().Top());
  EXPECT_EQ(p.cx, 0);
  EXPECT_EQ(p.cy, 0);
  EXPECT_EQ(p.flags, 0x43u);
  EXPECT_FALSE(s.App().Windows().ApplicationTopmost());
  EXPECT_FALSE(s.Display().Surface(s.Main().Handle())->above);
  ChooseFromFace("On Top");
  EXPECT_EQ(native.positions.back().after, kTopmost);
  EXPECT_TRUE(s.Display().Surface(s.Main().Handle())->above);
  EXPECT_TRUE(native.boxes.empty());
}

TEST_F(NativeCalls, ARefusalLeavesTheBandAndOpensTheBoxWhoseAnswerComesBack) {
  native.position_result = false;
  ChooseFromFace("On Top");
  EXPECT_FALSE(s.Main().OnTop->Checked);  // the mark keeps its new state
  EXPECT_TRUE(s.App().Windows().ApplicationTopmost());
  EXPECT_TRUE(s.Display().Surface(s.Main().Handle())->above);
  ASSERT_EQ(native.boxes.size(), 1u);
  EXPECT_EQ(native.boxes[0].owner, s.App().Handle());
  EXPECT_EQ(native.boxes[0].text, "SetWindowPos to OnTop failed");
  EXPECT_EQ(native.boxes[0].caption, "Set On Top");
  EXPECT_EQ(native.boxes[0].flags, MB_OKCANCEL);
  for (int answer : {IDOK, IDCANCEL}) {
    native.box_answer = answer;
    EXPECT_EQ(MessageBox(s.App().Handle(), "t", "c", MB_OK | MB_ICONSTOP), answer);
  }
  EXPECT_EQ(native.boxes.back().flags, MB_OK | MB_ICONSTOP);
}

// The window system's own dialogs keep the library's rules: the program's windows take no
// input while one is up (a press on the clock opens nothing), and have it back afterwards,
// the clock with the focus again; also when a box comes up inside the chooser.
TEST_F(NativeCalls, WindowsAreDisabledWhileTheWindowSystemsDialogsAreUp) {
  bool enabled_in_chooser = true, enabled_in_box = true, enabled_after_box = true;
  native.in_chooser = [&] {
    enabled_in_chooser = s.Main().Enabled();
    s.Display().Press(FacePoint(), TMouseButton::mbRight);
    s.Display().Release(FacePoint(), TMouseButton::mbRight);
    s.Process();
    native.in_box = [&] { enabled_in_box = s.Main().Enabled(); };
    MessageBox(s.App().Handle(), "inner", "Quorvel", MB_OK);
    enabled_after_box = s.Main().Enabled();
  };
  ChooseFromFace("LED Color");
  EXPECT_FALSE(enabled_in_chooser);
  EXPECT_FALSE(enabled_in_box);
  EXPECT_FALSE(enabled_after_box);
  EXPECT_EQ(native.menus.size(), 1u);  // the press during the chooser opened nothing
  EXPECT_TRUE(s.Main().Enabled());
  EXPECT_EQ(s.App().Windows().Focused(), &s.Main());
}

// Whatever took the focus while the window system's dialog was up (the About window, shown
// by a tick), the window that had it before has it back afterwards.
TEST_F(NativeCalls, TheFocusGoesBackToTheWindowThatHadIt) {
  native.in_chooser = [&] { s.About().Show(); };
  ChooseFromFace("LED Color");
  EXPECT_TRUE(s.About().Visible());
  EXPECT_EQ(s.App().Windows().Focused(), &s.Main());
  EXPECT_EQ(s.Display().FocusAsked(), s.Main().Handle());
}

TEST_F(NativeCalls, TheChooserStartsFromItsOwnColourAndKeepsTheCustomRow) {
  const TColor green = RGB(0, 128, 0);
  native.choose = [&](uint32_t& colour, std::array<uint32_t, 16>& custom) {
    colour = green;
    custom[3] = RGB(1, 2, 3);
    return true;
  };
  ChooseFromFace("LED Color");
  EXPECT_EQ(s.Main().HMS->Font().Color(), green);
  EXPECT_EQ(s.Main().Days->Font().Color(), green);
  native.choose = [](auto&, auto&) { return false; };  // cancelled
  ChooseFromFace("Background Color");
  ASSERT_EQ(native.colours.size(), 2u);
  EXPECT_EQ(native.colours[0].owner, s.App().Handle());
  EXPECT_EQ(native.colours[0].initial, clBlack);
  EXPECT_EQ(native.colours[1].initial, green);
  EXPECT_EQ(native.colours[1].custom[3], RGB(1, 2, 3));
  EXPECT_EQ(s.Main().ColorDialog1->Color, green);
  EXPECT_EQ(s.Main().HMS->Color(), s.Main().Days->Color());
  EXPECT_NE(s.Main().HMS->Color(), green);
}

// A system colour is offered as what it looks like now: the chooser knows plain RGB only.
TEST_F(NativeCalls, ASystemColourIsOfferedResolved) {
  s.Main().ColorDialog1->Color = cl3DDkShadow;
  ChooseFromFace("LED Color");
  ASSERT_EQ(native.colours.size(), 1u);
  TRgb look = ColorToRgb(cl3DDkShadow);
  EXPECT_EQ(native.colours[0].initial, RGB(look.r, look.g, look.b));
  EXPECT_EQ(s.Main().ColorDialog1->Color, cl3DDkShadow);  // cancelled: kept
}

TEST_F(NativeCalls, ShowWindowAndTheMetricsAreTheWindowSystemsAndTheListFollows) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(ShowWindow(s.Main().Handle(), SW_HIDE), 1);
  EXPECT_EQ(native.shows.back(), (std::pair<HWND, int>{s.Main().Handle(), SW_HIDE}));
  EXPECT_FALSE(s.Main().Visible());
  EXPECT_FALSE(s.Display().Surface(s.Main().Handle())->mapped);
  ShowWindow(s.Main().Handle(), SW_SHOW);
  EXPECT_TRUE(s.Main().Visible());
}

}  // namespace
}  // namespace quorvel::testing
