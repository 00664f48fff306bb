// The Windows services under Wine or on Windows: the real registry as the settings store, and
// the clocks, names and end requests of TWin32System.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_object.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/win32_system.h"
#include "tests/harness.h"

namespace forms {
namespace {

using Bytes = std::vector<uint8_t>;

const TKeyPath kTestRoot = {"HKEY_CURRENT_USER", "Software", "quorvel-tests"};
const TKeyPath kTestKey = {"HKEY_CURRENT_USER", "Software", "quorvel-tests", "Store"};

// Each case on a key of its own, gone before and after; the registry calls on the store.
class Win32Store : public ::testing::Test {
 protected:
  Win32Store() {
    Win32DeleteKeyTree(kTestRoot);
    RegistryUseStore(std::make_unique<TWin32RegistryStore>());
  }
  ~Win32Store() override {
    RegistryUseStore(std::make_unique<TWin32RegistryStore>());
    Win32DeleteKeyTree(kTestRoot);
  }
  TWin32RegistryStore store;
};

TEST_F(Win32Store, ValuesReadBackAsTheyWereSet) {
  const struct {
    const char* name;
    uint32_t type;
    Bytes data;
  } cases[] = {
      {"text", REG_SZ, {'4', '2', 0}},
      {"empty text", REG_SZ, {0}},
      {"dword", REG_DWORD, {0xff, 0xff, 0, 0x80}},
      {"binary", REG_BINARY, {1, 2, 3, 4, 5}},
      {"no bytes", REG_BINARY, {}},
      {"lines", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
      {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"", REG_SZ, {'d', 0}},  // the key's default value
  };
  ASSERT_EQ(store.CreateKey({"HKEY_CURRENT_USER"}, kTestKey), ERROR_SUCCESS);
  EXPECT_TRUE(store.HasKey(kTestKey));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(store.SetValue(kTestKey, c.name, {c.type, c.data}), ERROR_SUCCESS);
    TStoredValue read;
    ASSERT_EQ(store.QueryValue(kTestKey, c.name, read), ERROR_SUCCESS);
    EXPECT_EQ(read.type, c.type);
    EXPECT_EQ(read.data, c.data);
  }
  // Names without regard to case, as the hive's.
  TStoredValue read;
  ASSERT_EQ(
      store.QueryValue({"HKEY_CURRENT_USER", "SOFTWARE", "Quorvel-Tests", "store"}, "DWORD", read),
      ERROR_SUCCESS);
  EXPECT_EQ(read.type, REG_DWORD);
}

TEST_F(Win32Store, MissingKeysAndValuesGiveTheHiveStoresResults) {
  TStoredValue read;
  EXPECT_FALSE(store.HasKey(kTestKey));
  // A key that went since it was opened, and one under a key that went.
  EXPECT_EQ(store.QueryValue(kTestKey, "Top", read), ERROR_KEY_DELETED);
  EXPECT_EQ(store.SetValue(kTestKey, "Top", {REG_DWORD, {1, 0, 0, 0}}), ERROR_KEY_DELETED);
  EXPECT_EQ(store.CreateKey(kTestRoot, kTestKey), ERROR_KEY_DELETED);
  EXPECT_FALSE(store.HasKey(kTestKey));
  // Only the current user's keys are there.
  EXPECT_FALSE(store.HasKey({"HKEY_LOCAL_MACHINE", "Software"}));
  ASSERT_EQ(store.CreateKey({"HKEY_CURRENT_USER"}, kTestKey), ERROR_SUCCESS);
  EXPECT_EQ(store.QueryValue(kTestKey, "Top", read), ERROR_FILE_NOT_FOUND);
}

// Through the registry calls of the library, as the program makes them.
TEST_F(Win32Store, RegistryCallsGiveTheirResults) {
  HKEY key = 0;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\quorvel-tests\\Store", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\quorvel-tests\\Store", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const unsigned char dword[] = {0x28, 0, 0, 0};
  ASSERT_EQ(RegSetValueExA(key, "Left", 0, REG_DWORD, dword, 4), ERROR_SUCCESS);
  DWORD type = 0, size = 4;
  unsigned char data[4] = {};
  ASSERT_EQ(RegQueryValueExA(key, "Left", nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(data[0], 0x28);
  size = 2;
  EXPECT_EQ(RegQueryValueExA(key, "Left", nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueExA(key, "Right", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\quorvel-tests\\Store", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // Removed by another program while open.
  Win32DeleteKeyTree(kTestRoot);
  EXPECT_EQ(RegQueryValueExA(key, "Left", nullptr, &type, data, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// What TRegistry makes of a value of the wrong type or size: the texts it gives on the hive.
TEST_F(Win32Store, TRegistryNamesWhatWentWrong) {
  const struct {
    const char* label;
    DWORD type;
    Bytes data;
    const char* message;
  } cases[] = {
      {"missing", REG_NONE, {}, "Failed to get data for 'Top'"},
      {"two-digit string, 3 bytes", REG_SZ, {'4', '2', 0}, "Invalid data type for 'Top'"},
      {"four-digit string, 5 bytes",
       REG_SZ,
       {'2', '0', '0', '1', 0},
       "Failed to get data for 'Top'"},
      {"binary of 4 bytes", REG_BINARY, {1, 2, 3, 4}, "Invalid data type for 'Top'"},
      {"qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, "Failed to get data for 'Top'"},
  };
  ASSERT_EQ(store.CreateKey({"HKEY_CURRENT_USER"}, kTestKey), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.type != REG_NONE) {
      ASSERT_EQ(store.SetValue(kTestKey, "Top", {c.type, c.data}), ERROR_SUCCESS);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\quorvel-tests\\Store", false));
    std::string message = "no error";
    try {
      reg.ReadInteger("Top");
    } catch (const ERegistryException& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.message);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\quorvel-tests\\Store", false));
  reg.WriteInteger("Top", -2);
  EXPECT_EQ(reg.ReadInteger("Top"), -2);
}

// A refused change leaves the registry as it was and gives the result the hive file store
// gives for that errno; the user is told once for each reason.
TEST_F(Win32Store, AWriteFaultFailsTheChangeAsTheHiveStoresWouldFail) {
  const struct {
    int err;
    int32_t result;
  } cases[] = {{EIO, ERROR_WRITE_FAULT}, {EACCES, ERROR_ACCESS_DENIED}, {ENOSPC, ERROR_DISK_FULL}};
  ASSERT_EQ(store.CreateKey({"HKEY_CURRENT_USER"}, kTestKey), ERROR_SUCCESS);
  ASSERT_EQ(store.SetValue(kTestKey, "Top", {REG_DWORD, {7, 0, 0, 0}}), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> stages;
    store.SetWriteFault([&](std::string_view stage) {
      stages.emplace_back(stage);
      return c.err;
    });
    EXPECT_EQ(store.SetValue(kTestKey, "Top", {REG_DWORD, {8, 0, 0, 0}}), c.result);
    EXPECT_EQ(store.SetValue(kTestKey, "Top", {REG_DWORD, {8, 0, 0, 0}}), c.result);
    EXPECT_EQ(store.CreateKey(kTestKey,
                              {"HKEY_CURRENT_USER", "Software", "quorvel-tests", "Store", "Below"}),
              c.result);
    EXPECT_EQ(stages, (std::vector<std::string>{"set-value", "set-value", "create-key"}));
    EXPECT_EQ(store.TakeNotices().size(), 1u);
    store.SetWriteFault(nullptr);
    TStoredValue read;
    ASSERT_EQ(store.QueryValue(kTestKey, "Top", read), ERROR_SUCCESS);
    EXPECT_EQ(read.data, (Bytes{7, 0, 0, 0}));
    EXPECT_FALSE(
        store.HasKey({"HKEY_CURRENT_USER", "Software", "quorvel-tests", "Store", "Below"}));
  }
}

// A held sequence keeps the program's other copies out; one that waits too long is refused
// its changes until its last release, and the user is told once.
TEST_F(Win32Store, HeldSequencesExcludeOneAnother) {
  const std::string lock = "Local\\quorvel-tests-lock";
  std::atomic<int> stage{0};
  std::thread other([&] {
    TWin32RegistryStore holder(lock);
    holder.Hold();
    stage = 1;
    while (stage != 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    holder.Release();
    stage = 3;
    while (stage != 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  while (stage != 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  TWin32RegistryStore waiter(lock);
  waiter.SetLockWait(50);
  ASSERT_EQ(waiter.CreateKey({"HKEY_CURRENT_USER"}, kTestKey), ERROR_SUCCESS);
  waiter.Hold();
  EXPECT_EQ(waiter.Refusal(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(waiter.SetValue(kTestKey, "Top", {REG_DWORD, {1, 0, 0, 0}}), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(waiter.TakeNotices().size(), 1u);
  waiter.Release();
  stage = 2;
  while (stage != 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  waiter.Hold();
  EXPECT_EQ(waiter.Refusal(), ERROR_SUCCESS);
  EXPECT_EQ(waiter.SetValue(kTestKey, "Top", {REG_DWORD, {1, 0, 0, 0}}), ERROR_SUCCESS);
  EXPECT_TRUE(waiter.TakeNotices().empty());
  waiter.Release();
  stage = 4;
  other.join();
}

// ---- The services ----

TEST(Win32System, ClocksNamesAndHome) {
  TWin32System system;
  const int64_t before = system.MonotonicMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int64_t after = system.MonotonicMs();
  EXPECT_GE(after - before, 40);
  EXPECT_LT(after - before, 5000);

  using namespace std::chrono;
  TLocalTime t = system.LocalTime();
  year_month_day date{year(t.year), month(unsigned(t.month)), day(unsigned(t.day))};
  EXPECT_TRUE(date.ok()) << t.year << "-" << t.month << "-" << t.day;
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.hour < 24 && t.minute < 60 && t.second < 61);

  EXPECT_EQ(system.ProgramName(), "quorvel_tests.exe");
  // An address in the program lies past its headers and within its image.
  const uintptr_t address = reinterpret_cast<uintptr_t>(&MakeHostSystem);
  const uintptr_t offset = system.ModuleOffset(reinterpret_cast<const void*>(address));
  EXPECT_NE(offset, address);
  EXPECT_GT(offset, 0x400u);
  EXPECT_LT(offset, 0x4000000u);
  EXPECT_EQ(system.ModuleOffset(nullptr), 0u);

  const char* profile = std::getenv("USERPROFILE");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(system.HomeFolder(), profile);
}

TEST(Win32System, AnEndRequestIsTakenOnceAndWakesTheWait) {
  TWin32System system;
  EXPECT_FALSE(system.TakeEndRequest());
  const auto start = std::chrono::steady_clock::now();
  std::thread console([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TWin32System::RequestEnd();
  });
  EXPECT_FALSE(system.WaitForInput(20000));  // no message came: the request ended it
  console.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(system.TakeEndRequest());
  EXPECT_FALSE(system.TakeEndRequest());
  // Taken, it no longer ends a wait.
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(system.WaitForInput(100));
  EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(80));
}

}  // namespace
}  // namespace forms

namespace quorvel::testing {
namespace {

// A first run of the program on the real registry saves the seven values of the start-up
// state.
TEST(Win32FirstRun, SavesTheSevenValues) {
  const TLocalTime day{1999, 12, 31, 10, 20, 30};
  const struct {
    const char* name;
    uint32_t value;
  } expected[] = {{"Top", 0},
                  {"Left", 0},
                  {"Hidden", 0},
                  {"OnTop", 1},
                  {"YearEnd", 2001},
                  {"LED Color", 0x0000ffff},
                  {"Background Color", 0x80000015}};
  TScenario s(day);
  ASSERT_TRUE(s.Start());
  TWin32RegistryStore store;
  const TKeyPath product = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    TStoredValue v;
    ASSERT_EQ(store.QueryValue(product, e.name, v), ERROR_SUCCESS);
    EXPECT_EQ(v.type, REG_DWORD);
    ASSERT_EQ(v.data.size(), 4u);
    EXPECT_EQ(uint32_t(v.data[0] | v.data[1] << 8 | v.data[2] << 16 | uint32_t(v.data[3]) << 24),
              e.value);
  }
}

}  // namespace
}  // namespace quorvel::testing
