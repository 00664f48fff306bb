// The native calls on Windows, under Wine or on Windows: the menu built from the items and
// tracked, the chooser and the message box answered from inside their loops, the shell's
// record. The host is a plain window of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/native_calls.h"
#include "platform/win32/win32_native_parts.h"

// Out of the library's namespace, whose HWND the macros would cast to.
static const ::HWND kTopmost = HWND_TOPMOST;
static const ::HWND kNotTopmost = HWND_NOTOPMOST;

namespace forms {
namespace {

constexpr uint32_t kProgramWindow = 1;

class TTestHost : public TWin32Host {
 public:
  TTestHost() {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = ::GetModuleHandleA(nullptr);
    c.lpszClassName = "quorvel-native-calls-test";
    ::RegisterClassA(&c);
    window = ::CreateWindowExA(0, c.lpszClassName, "test host", WS_POPUP, 10, 10, 50, 50, nullptr,
                               nullptr, c.hInstance, nullptr);
    if (window) ::ShowWindow(window, SW_SHOW);
  }
  ~TTestHost() override {
    for (auto& [pixels, icon] : icons) ::DestroyIcon(icon);
    if (window) ::DestroyWindow(window);
  }
  ::HWND NativeWindow(uint32_t handle) override {
    return handle == kProgramWindow ? window : nullptr;
  }
  void RunNativeModal(const std::function<void()>& call) override {
    ++modal_calls;
    call();
  }
  HINSTANCE Instance() override { return ::GetModuleHandleA(nullptr); }
  HICON NativeIcon(const TPixels& pixels) override {
    auto [it, made] = icons.try_emplace(&pixels, nullptr);
    // A plain square of the tray's size; the shell copies its bits.
    if (made) it->second = ::CreateIcon(nullptr, 32, 32, 1, 32, and_bits, xor_bits);
    return it->second;
  }

  ::HWND window = nullptr;
  int modal_calls = 0;
  std::map<const TPixels*, HICON> icons;

 private:
  BYTE and_bits[32 * 32 / 8] = {};
  BYTE xor_bits[32 * 32 * 4] = {};
};

// Runs `step` once from a timer of the thread while a native loop waits; each loop of
// Windows' dispatches timer messages.
class TInsideTheLoop {
 public:
  explicit TInsideTheLoop(std::function<void()> step) {
    step_ = std::move(step);
    timer_ = ::SetTimer(nullptr, 0, 100, &TInsideTheLoop::Fire);
  }
  ~TInsideTheLoop() {
    ::KillTimer(nullptr, timer_);
    step_ = nullptr;
  }

 private:
  static void CALLBACK Fire(::HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (auto step = std::exchange(step_, nullptr)) step();
  }
  static inline std::function<void()> step_;
  UINT_PTR timer_ = 0;
};

struct TSearch {
  const char* window_class;
  ::HWND found;
};

BOOL CALLBACK MatchShown(::HWND w, LPARAM p) {
  auto* s = reinterpret_cast<TSearch*>(p);
  char name[64] = {};
  ::GetClassNameA(w, name, sizeof name);
  if (std::strcmp(name, s->window_class) != 0 || !::IsWindowVisible(w)) return TRUE;
  s->found = w;
  return FALSE;
}

// The thread's shown top-level window of that class.
::HWND FindShown(const char* window_class) {
  TSearch search{window_class, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), MatchShown, LPARAM(&search));
  return search.found;
}

std::string TextOf(::HWND w) {
  char text[256] = {};
  ::GetWindowTextA(w, text, sizeof text);
  return text;
}

BOOL CALLBACK AddText(::HWND child, LPARAM p) {
  reinterpret_cast<std::vector<std::string>*>(p)->push_back(TextOf(child));
  return TRUE;
}

// The texts of a window's children.
std::vector<std::string> ChildTexts(::HWND w) {
  std::vector<std::string> texts;
  ::EnumChildWindows(w, AddText, LPARAM(&texts));
  return texts;
}

class Win32NativeCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Windows need a window system: under Wine, an X display.
    if (!host.window) GTEST_SKIP() << "no window can be made here (under Wine: no DISPLAY)";
  }
  TTestHost host;
};

const std::vector<TNativeMenuItem> kItems = {
    {"About", false, true, false},      {"-", false, true, true},
    {"Ends 2000", false, false, false}, {"Ends 2001", true, true, false},
    {"Hide", false, true, false},       {"Exit", false, true, false},
};

// Built before tracking: each item's command, text, mark and greying, the lines as lines.
TEST(Win32NativeMenu, IsBuiltFromTheItems) {
  ::HMENU menu = BuildNativeMenu(kItems);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(::GetMenuItemCount(menu), int(kItems.size()));
  for (size_t i = 0; i < kItems.size(); ++i) {
    SCOPED_TRACE(i);
    char text[64] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    ASSERT_TRUE(::GetMenuItemInfoA(menu, UINT(i), TRUE, &info));
    EXPECT_EQ(info.wID, UINT(i + 1));
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, kItems[i].separator);
    if (kItems[i].separator) continue;
    EXPECT_EQ(std::string(text), kItems[i].caption);
    EXPECT_EQ((info.fState & MFS_CHECKED) != 0, kItems[i].checked);
    EXPECT_EQ((info.fState & MFS_GRAYED) != 0, !kItems[i].enabled);
  }
  ::DestroyMenu(menu);
}

// The menu is up in the native loop, at the point; keys pick an item (the line skipped), or
// it is closed without a choice.
TEST_F(Win32NativeCalls, TheMenuTracksAtThePointAndGivesBackTheChoice) {
  struct {
    const char* name;
    std::vector<WPARAM> keys;  // none: the menu is ended without a choice
    int chosen;
  } cases[] = {
      {"first", {VK_DOWN, VK_RETURN}, 0},
      {"past the line and the greyed item", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 3},
      {"escape", {VK_ESCAPE}, -1},
      {"ended", {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT menu_rect{};
    TInsideTheLoop answer([&] {
      ::HWND menu = FindShown("#32768");
      if (menu) ::GetWindowRect(menu, &menu_rect);
      if (c.keys.empty()) {
        ::EndMenu();
        return;
      }
      for (WPARAM key : c.keys) {
        ::PostMessageA(menu ? menu : host.window, WM_KEYDOWN, key, 0);
        ::PostMessageA(menu ? menu : host.window, WM_KEYUP, key, 0);
      }
    });
    int modal_before = host.modal_calls;
    EXPECT_EQ(TrackNativeMenu(host, kProgramWindow, kItems, {200, 150}), c.chosen);
    EXPECT_EQ(host.modal_calls, modal_before + 1);
    EXPECT_EQ(menu_rect.left, 200);
    EXPECT_EQ(menu_rect.top, 150);
    // The choice came back from the call, not as a command to the window; and the message
    // that lets the next menu open at once is there.
    MSG m;
    EXPECT_FALSE(::PeekMessageA(&m, host.window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_TRUE(::PeekMessageA(&m, host.window, WM_NULL, WM_NULL, PM_REMOVE));
  }
}

TEST_F(Win32NativeCalls, TheMessageBoxShowsTheTextAndGivesBackTheAnswer) {
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    std::string caption;
    std::vector<std::string> texts;
    ::HWND owner = nullptr;
    TInsideTheLoop press([&] {
      ::HWND box = FindShown("#32770");
      ASSERT_NE(box, nullptr);
      caption = TextOf(box);
      texts = ChildTexts(box);
      owner = ::GetWindow(box, GW_OWNER);
      ::PostMessageA(box, WM_COMMAND, WPARAM(answer), 0);
    });
    EXPECT_EQ(ShowNativeMessageBox(host, kProgramWindow, "SetWindowPos to OnTop failed",
                                   "Set On Top", MB_OKCANCEL),
              answer);
    EXPECT_EQ(caption, "Set On Top");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SetWindowPos to OnTop failed"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Cancel"), texts.end());
    EXPECT_EQ(owner, host.window);
  }
  EXPECT_EQ(host.modal_calls, 2);
}

TEST_F(Win32NativeCalls, TheChooserOpensWithTheColourPlacedAndGivesBackTheChoice) {
  const uint32_t green = 0x008000;
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    RECT place{};
    bool full_open_offered = true;
    TInsideTheLoop press([&] {
      ::HWND chooser = FindShown("#32770");
      ASSERT_NE(chooser, nullptr);
      ::GetWindowRect(chooser, &place);
      // The button that opens the custom-colour part is greyed.
      full_open_offered = ::IsWindowEnabled(::GetDlgItem(chooser, 0x2cf)) != FALSE;
      ::PostMessageA(chooser, WM_COMMAND, WPARAM(answer), 0);
    });
    uint32_t colour = green;
    std::array<uint32_t, 16> custom{};
    custom[5] = 0x123456;
    bool confirmed = ChooseNativeColour(host, kProgramWindow, colour, custom);
    EXPECT_EQ(confirmed, answer == IDOK);
    EXPECT_EQ(colour, green);
    EXPECT_EQ(custom[5], 0x123456u);
    EXPECT_FALSE(full_open_offered);
    int w = place.right - place.left, h = place.bottom - place.top;
    EXPECT_EQ(place.left, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    EXPECT_EQ(place.top, (::GetSystemMetrics(SM_CYSCREEN) - h) / 3);
  }
}

// The program ending while a loop of the system's is up (an end request from outside) closes
// that loop as a dismissal, so the program does not wait for the user to end.
TEST_F(Win32NativeCalls, EachLoopClosesWhenTheProgramEnds) {
  {
    TInsideTheLoop end([] { CloseNativeLoops(); });
    EXPECT_EQ(ShowNativeMessageBox(host, kProgramWindow, "text", "caption", MB_OKCANCEL), IDCANCEL);
  }
  {
    TInsideTheLoop end([] { CloseNativeLoops(); });
    uint32_t colour = 0x008000;
    std::array<uint32_t, 16> custom{};
    EXPECT_FALSE(ChooseNativeColour(host, kProgramWindow, colour, custom));
    EXPECT_EQ(colour, 0x008000u);
  }
  {
    TInsideTheLoop end([] { CloseNativeLoops(); });
    EXPECT_EQ(TrackNativeMenu(host, kProgramWindow, {{"On Top"}, {"Exit"}}, {10, 10}), -1);
  }
  EXPECT_EQ(host.modal_calls, 3);
}

TEST_F(Win32NativeCalls, TheShellsRecordIsTheFirst88BytesOfTheProgramsIcon) {
  TPixels picture;
  const std::string tip(70, 't');
  TNotifyRecord record{kProgramWindow, 1, 7, 1124, &picture, tip};
  ::NOTIFYICONDATAA data = NativeNotifyRecord(host, record);
  EXPECT_EQ(data.cbSize, 88u);
  EXPECT_EQ(data.hWnd, host.window);
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, 7u);
  EXPECT_EQ(data.uCallbackMessage, 1124u);
  EXPECT_EQ(data.hIcon, host.icons.at(&picture));
  EXPECT_EQ(std::string(data.szTip), std::string(63, 't'));
  record.icon = nullptr;
  record.tip = "12   01:02:03";
  data = NativeNotifyRecord(host, record);
  EXPECT_EQ(data.hIcon, nullptr);
  EXPECT_EQ(std::string(data.szTip), "12   01:02:03");
}

// The shell takes the record: an icon added, changed, removed, and not removed twice.
TEST_F(Win32NativeCalls, TheShellTakesTheRecord) {
  auto calls = MakeWin32NativeCalls(host);
  TPixels picture;
  TNotifyRecord record{kProgramWindow, 1, 7, 1124, &picture, "tip"};
  EXPECT_TRUE(calls->NotifyIcon(NIM_ADD, record));
  record.tip = "another tip";
  EXPECT_TRUE(calls->NotifyIcon(NIM_MODIFY, record));
  EXPECT_TRUE(calls->NotifyIcon(NIM_DELETE, record));
  EXPECT_FALSE(calls->NotifyIcon(NIM_DELETE, record));
}

// The window calls are themselves: on the host's window, the band by its own handles.
TEST_F(Win32NativeCalls, TheWindowCallsAreWindowsOwn) {
  auto calls = MakeWin32NativeCalls(host);
  EXPECT_EQ(NativeInsertAfter(host, uint32_t(-1)), kTopmost);
  EXPECT_EQ(NativeInsertAfter(host, uint32_t(-2)), kNotTopmost);
  EXPECT_EQ(NativeInsertAfter(host, kProgramWindow), host.window);
  ASSERT_TRUE(calls->SetWindowPos(kProgramWindow, uint32_t(-1), 0, 0, 0, 0, 0x43));
  EXPECT_TRUE(::GetWindowLongA(host.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ASSERT_TRUE(calls->SetWindowPos(kProgramWindow, uint32_t(-2), 0, 0, 0, 0, 0x43));
  EXPECT_FALSE(::GetWindowLongA(host.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(calls->SetWindowPos(7, uint32_t(-1), 0, 0, 0, 0, 0x43));  // no such window
  EXPECT_TRUE(calls->ShowWindow(kProgramWindow, SW_HIDE));               // it was visible
  EXPECT_FALSE(::IsWindowVisible(host.window));
  EXPECT_FALSE(calls->ShowWindow(kProgramWindow, SW_SHOW));
  EXPECT_TRUE(::IsWindowVisible(host.window));
  EXPECT_EQ(calls->SystemMetric(SM_CXSCREEN), ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(calls->SystemMetric(SM_CYSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
}  // namespace forms
