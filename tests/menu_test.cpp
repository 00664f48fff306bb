// The open context menu: what the mouse and the keys choose in it, and what its rows show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets/menu_window.h"
#include "tests/harness.h"

namespace quorvel::testing {
namespace {

const TLocalTime kDay{1999, 12, 31, 10, 20, 30};
const TLocalTime kJune2000{2000, 6, 1, 12, 0, 0};
const TPoint kOpenAt{20, 20};

TMenuItem* Item(TScenario& s, const std::string& caption) {
  for (TMenuItem* item : s.Main().ControlMenu->Items()) {
    if (item->Caption == caption) return item;
  }
  ADD_FAILURE() << "no menu item " << caption;
  return nullptr;
}

TPoint Centre(const TRect& r) {
  return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

// Every item's command is replaced by a note of its caption: the test sees what was chosen
// without running it.
void NoteChoices(TScenario& s, std::vector<std::string>& chosen) {
  for (TMenuItem* item : s.Main().ControlMenu->Items()) {
    item->OnClick = [&chosen, item](TObject*) { chosen.push_back(item->Caption); };
  }
}

// What the open menu shows, read from its pixels: the highlighted row ("" for none) and the
// rows that carry a check mark left of their caption.
struct TMenuSight {
  std::string highlighted;
  std::vector<std::string> marked;
};

TMenuSight Look(TScenario& s) {
  TMenuSight seen;
  TMenuWindow* w = s.Main().ControlMenu->Window();
  if (!w) {
    ADD_FAILURE() << "the menu is not open";
    return seen;
  }
  const TPixels& raster = s.Display().Surface(w->Handle())->raster;
  const TRgb highlight = ColorToRgb(clHighlight);
  for (TMenuItem* item : s.Main().ControlMenu->Items()) {
    if (item->IsLine()) {
      TRect r = w->ItemRect(item).Offset(-w->Left(), -w->Top());
      EXPECT_NE(raster.RgbAt(r.left + 1, r.top + 1), highlight) << "a separator is highlighted";
      continue;
    }
    TRect r = w->ItemRect(item).Offset(-w->Left(), -w->Top());
    TRgb ground = raster.RgbAt(r.left + 1, r.top + 1);
    if (ground == highlight) seen.highlighted = item->Caption;
    // The mark stands in the column before the caption, which starts 20 pixels in.
    bool mark = false;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.left + 16; ++x) mark = mark || raster.RgbAt(x, y) != ground;
    }
    if (mark) seen.marked.push_back(item->Caption);
  }
  return seen;
}

// The opening press's release belongs to the menu: wherever it lands it chooses nothing.
// Only a pointer that moved on in the menu, or pressed again in it, chooses by a release.
struct ReleaseCase {
  const char* name;
  TPoint open_at;            // the right press that opens the menu (the clock is moved there)
  const char* release_over;  // the item under the release; null: where the press was
  bool moved_first;          // the pointer moves onto that item before the release
  const char* chosen;        // "" for nothing
};

class MenuOpeningRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(MenuOpeningRelease, ChoosesNothingUnlessThePointerMovedOn) {
  const ReleaseCase& c = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  if (c.open_at.x > 196) {
    // Near the screen's corner, where the menu cannot open below and right of the point.
    s.Press({5, 5});
    s.Move({c.open_at.x - 100 + 5, c.open_at.y - 20 + 5});
    s.Release({c.open_at.x - 100 + 5, c.open_at.y - 20 + 5});
  }
  std::vector<std::string> chosen;
  NoteChoices(s, chosen);
  bool open_after_release = false;
  s.Display().WhenIdle([&] {
    TPoint at = c.open_at;
    if (c.release_over) {
      at = Centre(s.Main().ControlMenu->Window()->ItemRect(Item(s, c.release_over)));
      if (c.moved_first) s.Display().Move(at);
    }
    s.Display().Release(at, TMouseButton::mbRight);
  });
  s.Display().WhenIdle([&] {
    open_after_release = s.Main().ControlMenu->Window() != nullptr;
    s.Display().Key(TKey::kEscape);
  });
  s.Press(c.open_at, TMouseButton::mbRight);
  EXPECT_EQ(chosen, *c.chosen ? std::vector<std::string>{c.chosen} : std::vector<std::string>{});
  EXPECT_EQ(open_after_release, *c.chosen == '\0');
  EXPECT_EQ(s.Main().ControlMenu->Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuOpeningRelease,
    ::testing::Values(ReleaseCase{"WherePressed", kOpenAt, nullptr, false, ""},
                      ReleaseCase{"WherePressedInTheScreenCorner", {1020, 760}, nullptr, false, ""},
                      ReleaseCase{"OverAnItem", kOpenAt, "Hide", false, ""},
                      ReleaseCase{"AfterMovingOntoAnItem", kOpenAt, "Hide", true, "Hide"}),
    [](const auto& info) { return std::string(info.param.name); });

// Up and down walk the items, round at the ends, and never stop on a separator line.
struct KeysCase {
  const char* name;
  std::vector<TKey> keys;
  std::vector<std::string> highlighted;  // after each key
};

class MenuKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(MenuKeys, WalkTheItemsPastTheSeparatorsAndEnterChooses) {
  const KeysCase& c = GetParam();
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::vector<std::string> chosen;
  NoteChoices(s, chosen);
  std::vector<std::string> seen;
  s.Display().WhenIdle([&] { s.Display().Release(kOpenAt, TMouseButton::mbRight); });
  for (TKey key : c.keys) {
    s.Display().WhenIdle([&s, key] { s.Display().Key(key); });
    s.Display().WhenIdle([&] { seen.push_back(Look(s).highlighted); });
  }
  s.Display().WhenIdle([&] { s.Display().Key(TKey::kEnter); });
  s.Press(kOpenAt, TMouseButton::mbRight);
  EXPECT_EQ(seen, c.highlighted);
  EXPECT_EQ(chosen, std::vector<std::string>{c.highlighted.back()});
  EXPECT_EQ(s.Main().ControlMenu->Window(), nullptr);
}

const TKey kDown = TKey::kDown;
const TKey kUp = TKey::kUp;

INSTANTIATE_TEST_SUITE_P(
    Table, MenuKeys,
    ::testing::Values(
        KeysCase{"DownRoundTheMenu",
                 {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown},
                 {"About", "Ends 2000", "Ends 2001", "LED Color", "Background Color", "Hide",
                  "On Top", "Exit", "About"}},
        KeysCase{"UpFromTheBottom", {kUp, kUp, kUp}, {"Exit", "On Top", "Hide"}},
        KeysCase{"BackUpOverTheFirstLine", {kDown, kDown, kUp}, {"About", "Ends 2000", "About"}},
        KeysCase{"UpFromTheTopWrapsToExit", {kDown, kUp}, {"About", "Exit"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pointer lights the item under it; over a separator line nothing is lit.
TEST(MenuPointer, HighlightsTheItemUnderItButNoLine) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  std::vector<std::string> seen, want;
  s.Display().WhenIdle([&] { s.Display().Release(kOpenAt, TMouseButton::mbRight); });
  for (TMenuItem* item : s.Main().ControlMenu->Items()) {
    want.push_back(item->IsLine() ? "" : item->Caption);
    s.Display().WhenIdle(
        [&s, item] { s.Display().Move(Centre(s.Main().ControlMenu->Window()->ItemRect(item))); });
    s.Display().WhenIdle([&] { seen.push_back(Look(s).highlighted); });
  }
  s.Display().WhenIdle([&] { s.Display().Key(TKey::kEscape); });
  s.Press(kOpenAt, TMouseButton::mbRight);
  EXPECT_EQ(seen, want);
}

// From the year 2000 on "Ends 2000" is greyed; neither a click nor Enter chooses it, and the
// menu stays open.
class MenuGreyedItem : public ::testing::TestWithParam<bool> {};

TEST_P(MenuGreyedItem, CannotBeChosen) {
  const bool by_keys = GetParam();
  TScenario s(kJune2000);
  ASSERT_TRUE(s.Start());
  std::vector<std::string> chosen;
  NoteChoices(s, chosen);
  bool greyed = false;
  bool still_open = false;
  s.Display().WhenIdle([&] { s.Display().Release(kOpenAt, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] {
    greyed = !Item(s, "Ends 2000")->Enabled;
    if (by_keys) {
      s.Display().Key(TKey::kDown);
      s.Display().Key(TKey::kDown);
      s.Display().Key(TKey::kEnter);
      return;
    }
    TPoint at = Centre(s.Main().ControlMenu->Window()->ItemRect(Item(s, "Ends 2000")));
    s.Display().Move(at);
    s.Display().Press(at);
    s.Display().Release(at);
  });
  s.Display().WhenIdle([&] {
    still_open = s.Main().ControlMenu->Window() != nullptr;
    if (by_keys) {
      EXPECT_EQ(Look(s).highlighted, "Ends 2000");
    }
    s.Display().Key(TKey::kEscape);
  });
  s.Press(kOpenAt, TMouseButton::mbRight);
  EXPECT_TRUE(greyed);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(chosen, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndByKeys, MenuGreyedItem, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Keys" : "Mouse"; });

// Opens the menu on the face (or from the tray icon while the clock is hidden) and reads it.
TMenuSight SeeMenu(TScenario& s, bool from_tray) {
  TMenuSight seen;
  s.Display().WhenIdle([&] { s.Display().Release(kOpenAt, TMouseButton::mbRight); });
  s.Display().WhenIdle([&] {
    seen = Look(s);
    s.Display().Key(TKey::kEscape);
  });
  if (from_tray) {
    s.TrayClick(TMouseButton::mbRight);
  } else {
    s.Press(kOpenAt, TMouseButton::mbRight);
  }
  return seen;
}

TEST(MenuMarks, ShowOnTheCheckedItemsOnly) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  // A first run: On Top on, the target 2001.
  TMenuSight seen = SeeMenu(s, false);
  EXPECT_EQ(seen.marked, (std::vector<std::string>{"Ends 2001", "On Top"}));
  EXPECT_EQ(seen.highlighted, "");
  s.ChooseFromMenu(kOpenAt, "Ends 2000");
  s.ChooseFromMenu(kOpenAt, "On Top");
  EXPECT_EQ(SeeMenu(s, false).marked, std::vector<std::string>{"Ends 2000"});
  s.ChooseFromMenu(kOpenAt, "Hide");
  EXPECT_EQ(SeeMenu(s, true).marked, (std::vector<std::string>{"Ends 2000", "Hide"}));
}

// A loop that unwinds with what is no std::exception (here the headless display's own, as
// nothing answers the menu) leaves the menu pointing at no window.
TEST(MenuWindow, IsForgottenWhenTheLoopUnwinds) {
  TScenario s(kDay);
  ASSERT_TRUE(s.Start());
  TPopupMenu* menu = s.Main().ControlMenu;
  EXPECT_THROW(menu->Popup(kOpenAt.x, kOpenAt.y), EHeadlessIdle);
  EXPECT_EQ(menu->Window(), nullptr);
}

}  // namespace
}  // namespace quorvel::testing
