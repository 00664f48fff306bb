// The registry calls and TRegistry against a hive file in a folder of each test's own.
#include "platform/registry/registry.h"
#include "platform/posix/hive_file_store.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/hive_store.h"
#include "platform/registry/hive_file.h"
#include "platform/registry/registry_object.h"
#include "tests/hive_print.h"
#include "tests/lock_holder.h"

namespace forms {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Gives the bytes exactly as stored, without newline translation. A file that cannot be opened
// yields an empty string rather than an error, so a caller that needs the file to exist must check
// that another way.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// As another program would: a new file renamed over the old one.
void ReplaceFile(const std::string& path, const std::string& bytes) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is renamed. The rename then swaps the whole file in one step, so a reader meets
  // either the old bytes or the new ones.
  std::ofstream(path + ".new", std::ios::binary) << bytes;
  fs::rename(path + ".new", path);
}

// Gives each test a folder of its own and points the registry at a hive path inside it. The hive
// path, notice handler, write fault and lock wait are settings of the whole process, so SetUp and
// TearDown have to put them back for the test that follows.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/registry-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    hive_ = dir_ + "/registry.reg";
    // No file stands at this path yet: each test begins with an empty registry, and the first
    // successful write makes the file.
    RegistryUseHive(hive_);
    RegistrySetNoticeHandler([this](const std::string& s) { notices_.push_back(s); });
  }
  void TearDown() override {
    // A fault set by a test may refer to locals of the test body, which are gone by now, and an
    // ASSERT may have left the body before it cleared the fault itself. It is therefore taken away
    // here in any case.
    RegistrySetWriteFault(nullptr);
    RegistrySetLockWait(kLockWaitMs);
    // The handler holds the fixture's `this`, so it must go before the fixture does.
    RegistrySetNoticeHandler(nullptr);
    fs::remove_all(dir_);
  }

  // Opens the key when it exists and makes it otherwise. A failure is recorded with EXPECT, since
  // ASSERT cannot be used in a function that returns a value. The test then goes on with whatever
  // handle came back, 0 if the call set none.
  static HKEY Create(const char* path) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }
  static LONG Open(const char* path, HKEY* key, REGSAM access = KEY_ALL_ACCESS) {
    return RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, key);
  }
  static LONG Set(HKEY key, const char* name, DWORD type, const Bytes& data) {
    return RegSetValueExA(key, name, 0, type, data.data(), DWORD(data.size()));
  }
  // Lays the number out as four bytes, lowest first, whatever the machine's own order: 100 becomes
  // 100, 0, 0, 0, and 0xfffffffb becomes fb, ff, ff, ff.
  static LONG SetDword(HKEY key, const char* name, uint32_t value) {
    return Set(key, name, REG_DWORD,
               {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
  }
  // Reads a value through the registry calls, so it shows what the program would see, whereas
  // FileHive shows what the disk holds. An empty result means any failure, not just a missing
  // value: data over the 64 bytes offered here would also come back as none.
  static std::optional<THiveValue> Query(HKEY key, const char* name) {
    THiveValue value{name, REG_NONE, Bytes(64)};
    DWORD size = DWORD(value.data.size());
    if (RegQueryValueExA(key, name, nullptr, &value.type, value.data.data(), &size) != 0) {
      return std::nullopt;
    }
    // The call has put the real length in `size`. Cutting the buffer to it lets a test compare the
    // data byte for byte with what it stored.
    value.data.resize(size);
    return value;
  }
  // Parses the file directly, past anything the registry keeps in memory. Text that does not parse
  // fails the test and gives an empty hive, so the caller can still go on.
  THive FileHive() const {
    std::string error;
    std::optional<THive> hive = ParseHive(ReadFile(hive_), &error);
    EXPECT_TRUE(hive) << error;
    return hive.value_or(THive());
  }
  // Returns a copy, because Find points into `hive`, which ends with this function.
  std::optional<THiveKey> FileKey(const THivePath& path) const {
    const THive hive = FileHive();
    const THiveKey* key = hive.Find(path);
    return key ? std::optional<THiveKey>(*key) : std::nullopt;
  }
  // Looks in the test's own folder only, not in those below it. Directory order is unspecified, so
  // the names are sorted to make the indexes that tests use stable.
  std::vector<std::string> SetAsideFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with("registry.reg.damaged-")) {
        found.push_back(entry.path().string());
      }
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  std::string dir_;
  std::string hive_;
  std::vector<std::string> notices_;
};

const char kProduct[] = "Software\\Brevantis\\Quorvel";
// The same key as kProduct, but split into parts and with its root in front, as the parsed file is
// searched. The two must be changed together.
const THivePath kProductPath = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};

TEST_F(RegistryTest, KeysAndValuesMatchWithoutCaseAndKeepTheirCase) {
  DWORD disposition = 0;
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProduct, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
  HKEY again = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\brevantis\\QUORVEL", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
  // Two opens of one key give two separate handles, yet both lead to the same stored key, as the
  // writes below through each of them show.
  EXPECT_NE(again, key);

  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(again, "TOP", 2), ERROR_SUCCESS);
  // The second write replaced the value instead of adding one beside it. The spelling that stays
  // is that of the first write, which the check of the stored name further down confirms.
  EXPECT_EQ(Query(key, "top")->data, (Bytes{2, 0, 0, 0}));

  HKEY software = 0;
  ASSERT_EQ(Open("software", &software), ERROR_SUCCESS);
  HKEY below = 0;
  EXPECT_EQ(RegOpenKeyExA(software, "Brevantis\\quorvel", 0, KEY_READ, &below), ERROR_SUCCESS);
  EXPECT_EQ(Open("Software\\Missing", &below), ERROR_FILE_NOT_FOUND);

  const std::optional<THiveKey> stored = FileKey(kProductPath);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Quorvel");
  ASSERT_EQ(stored->Values().size(), 1u);
  EXPECT_EQ(stored->Values().begin()->name, "Top");
  // The parent key has a section line of its own although it holds no values. The search includes
  // both newlines, so it cannot match the start of the longer line for a key below it.
  EXPECT_NE(ReadFile(hive_).find("\n[HKEY_CURRENT_USER\\Software]\n"), std::string::npos);
}

TEST_F(RegistryTest, QueryReportsTypeAndSizeAndRefusesShortBuffers) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(Set(key, "Year", REG_SZ, {'2', '0', '0', '1', 0}), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // With no data buffer the call only reports the type and size, and that counts as success. The
  // size is 5 for \"2001\" because the closing zero byte is stored data too.
  EXPECT_EQ(RegQueryValueExA(key, "Year", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 5u);

  unsigned char buffer[8] = {};
  // `size` goes in as the room offered and comes out as the room needed: 4 is offered, 5 is
  // reported with ERROR_MORE_DATA. It has to be set again before each call that passes a buffer.
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "Year", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExA(key, "Year", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "2001");

  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, "Year", nullptr, &type, buffer, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, HandlesNameOpenKeysWithTheirAccess) {
  HKEY key = Create(kProduct);
  HKEY reader = 0;
  ASSERT_EQ(Open(kProduct, &reader, KEY_READ), ERROR_SUCCESS);
  // Access belongs to the handle and not to the key: `key` may write here while `reader`, open on
  // the same key, may not.
  EXPECT_EQ(SetDword(reader, "Top", 1), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Query(key, "Top"));

  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetDword(key, "Top", 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Open(kProduct, nullptr), ERROR_INVALID_PARAMETER);
  // Two backslashes in a row in the path leave an empty name between them, which is a malformed
  // path and not merely a key that is not found.
  EXPECT_EQ(Open("Software\\\\Brevantis", &key), ERROR_BAD_PATHNAME);
  std::string deep = "Software";
  // Counting starts at 3 because the root and \"Software\" are the first two levels. If the limit
  // were 5, the loop would add three parts and reach exactly 5. The create below then goes one
  // level past it and must be refused.
  for (size_t depth = 3; depth <= kMaxKeyDepth; ++depth) deep += "\\a";  // with the root
  EXPECT_NE(Create(deep.c_str()), 0u);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (deep + "\\a").c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  // A root is no handle that the program opened, so closing it succeeds.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EveryTypeRoundTripsThroughTheFile) {
  // Some rows do not have the usual shape of their type: a string without its closing zero, a
  // DWORD of one byte, a value with no data. They must come back with the same type and bytes,
  // neither padded nor completed. The row with an empty name is the key's default value.
  const std::vector<THiveValue> values = {
      {"none", REG_NONE, {}},
      {"sz", REG_SZ, {'a', '"', '\\', 0}},
      {"sz-no-nul", REG_SZ, {'a'}},
      {"expand", REG_EXPAND_SZ, {'%', 'H', '%', 0}},
      {"binary", REG_BINARY, {0, 1, 0xfe, 0xff}},
      {"dword", REG_DWORD, {0xfb, 0xff, 0xff, 0xff}},
      {"dword-short", REG_DWORD, {7}},
      {"multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
      {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"", REG_SZ, {'d', 0}},
  };
  HKEY key = Create(kProduct);
  for (const THiveValue& v : values)
    ASSERT_EQ(Set(key, v.name.c_str(), v.type, v.data), 0) << v.name;

  RegistryUseHive(hive_);  // forget what memory holds; read the file afresh
  ASSERT_EQ(Open(kProduct, &key), ERROR_SUCCESS);
  for (const THiveValue& v : values) {
    std::optional<THiveValue> back = Query(key, v.name.c_str());
    ASSERT_TRUE(back) << v.name;
    EXPECT_EQ(back->type, v.type) << v.name;
    EXPECT_EQ(back->data, v.data) << v.name;
  }
}

TEST_F(RegistryTest, ASaveKeepsWhatOtherProgramsStored) {
  // The text mixes a byte order mark, CRLF line ends, typed hex data, escaped quotes, a key
  // without values and a second root. A save that kept only what this program uses itself would
  // lose some of it.
  const std::string theirs =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
      "\"Path\"=hex(2):25,00,50,00,00,00\r\n"
      "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "\"Name\"=\"x \\\"y\\\"\"\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Other\\Empty]\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Brevantis\\Tool]\r\n"
      "@=dword:00000001\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\r\n"
      "\"v\"=hex:01\r\n";
  ReplaceFile(hive_, theirs);
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 100), ERROR_SUCCESS);

  // The expected hive is the same text parsed, with the one change applied. Comparing parsed hives
  // leaves a save free to lay the text out anew, while no key or value may be lost or altered.
  THive expected = *ParseHive(theirs);
  expected.Create({"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"})
      .SetValue({"Top", REG_DWORD, {100, 0, 0, 0}});
  EXPECT_EQ(FileHive(), expected);
}

TEST_F(RegistryTest, FollowsTheFileWhenItChangesOnDisk) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);

  // Another copy of the program saved meanwhile.
  ReplaceFile(hive_,
              "Windows Registry Editor Version 5.00\n"
              "[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n"
              "\"Top\"=dword:00000002\n\"Left\"=dword:00000003\n");
  // The handle was opened before the file was replaced and still works: the read finds 2 from the
  // new file, not the 1 that this process wrote.
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{2, 0, 0, 0}));

  ASSERT_EQ(SetDword(key, "Hidden", 1), ERROR_SUCCESS);
  const std::optional<THiveKey> stored = FileKey(kProductPath);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Values().size(), 3u);  // Top and Left survive the write of Hidden

  fs::remove(hive_);
  // A file that has gone counts as an empty registry, not as an error, so the old handle finds no
  // value and the key can no longer be opened.
  EXPECT_FALSE(Query(key, "Top"));
  HKEY reopened = 0;
  EXPECT_EQ(Open(kProduct, &reopened), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, WritesNothingWhenNothingChanges) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 5), ERROR_SUCCESS);
  // The inode number shows a rewrite even when the contents and times are equal. A replacement
  // made while the old file still exists cannot have the same number.
  struct stat before;
  ASSERT_EQ(stat(hive_.c_str(), &before), 0);

  ASSERT_EQ(SetDword(key, "Top", 5), ERROR_SUCCESS);
  Create(kProduct);
  struct stat after;
  ASSERT_EQ(stat(hive_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // every write puts a new file in place
}

TEST_F(RegistryTest, DamagedFileIsSetAsideReportedOnceAndTheRegistryStartsEmpty) {
  const std::string junk = "this is not a registry file\n";
  ReplaceFile(hive_, junk);

  HKEY key = 0;
  // The damage comes to light on the first access. The caller sees an ordinary \"not found\", and
  // only the notice tells that something was wrong.
  EXPECT_EQ(Open("Software", &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(notices_.size(), 1u);
  const std::vector<std::string> aside = SetAsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // The space after the path matters. The set-aside name begins with the hive's own path, so
  // without the space this check would pass on a notice that named only the set-aside file.
  EXPECT_NE(notices_[0].find(hive_ + " "), std::string::npos) << notices_[0];
  EXPECT_NE(notices_[0].find(aside[0]), std::string::npos) << notices_[0];
  EXPECT_EQ(ReadFile(aside[0]), junk);

  // The damaged file has been moved away, so this access meets no file at all and raises no second
  // notice.
  EXPECT_EQ(Open("Software", &key), ERROR_FILE_NOT_FOUND);
  key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 7), ERROR_SUCCESS);
  EXPECT_EQ(notices_.size(), 1u);
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{7, 0, 0, 0}));
  EXPECT_TRUE(ParseHive(ReadFile(hive_)));

  // A second damaged file in the same second does not take the first one's place.
  ReplaceFile(hive_, "REGEDIT4\n\"x\"=1\n");
  // This file has a proper header, but its value stands before any key. The damage is found
  // through a handle opened earlier, and because it is a new incident it gets a notice of its own.
  EXPECT_FALSE(Query(key, "Top"));
  EXPECT_EQ(notices_.size(), 2u);
  ASSERT_EQ(SetAsideFiles().size(), 2u);
  EXPECT_EQ(ReadFile(aside[0]), junk);
}

TEST_F(RegistryTest, DamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  const std::string junk = "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:zz\n";
  ReplaceFile(hive_, junk);
  // The fault hook is called with the name of each stage of a write. It returns the errno that the
  // stage should fail with, or 0 to let it go ahead. Here only the moving away of the damaged file
  // fails.
  RegistrySetWriteFault([](std::string_view stage) { return stage == "set-aside" ? EIO : 0; });

  HKEY key = 0;
  EXPECT_EQ(Open("A", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // This goes straight to a root, which needs no create or open first, so the refusal has to come
  // from the write itself.
  EXPECT_NE(SetDword(HKEY_CURRENT_USER, "x", 1), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(hive_), junk);
  // Three calls have met the same damaged file by now, and the user was told once.
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find(hive_ + " "), std::string::npos) << notices_[0];
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(RegistryTest, RefusedWriteLeavesMemoryAndFileAsTheyWere) {
  // The two stages cover both halves of a save: the temporary file being written, and the complete
  // temporary file taking the hive's place. A failure in either has to leave the same state
  // behind.
  for (const char* stage : {"write-temp", "rename"}) {
    HKEY key = Create(kProduct);
    ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
    const std::string before = ReadFile(hive_);

    RegistrySetWriteFault([&](std::string_view s) { return s == stage ? EIO : 0; });
    EXPECT_NE(SetDword(key, "Top", 2), ERROR_SUCCESS) << stage;
    HKEY created = 0;
    EXPECT_NE(RegCreateKeyExA(key, "Sub", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &created, nullptr),
              ERROR_SUCCESS)
        << stage;
    RegistrySetWriteFault(nullptr);

    EXPECT_EQ(ReadFile(hive_), before) << stage;
    // The file alone would not prove this. If memory had been changed before the save failed, the
    // value would read as 2 here and a later save could write it out.
    EXPECT_EQ(Query(key, "Top")->data, (Bytes{1, 0, 0, 0})) << stage;
    EXPECT_EQ(RegOpenKeyExA(key, "Sub", 0, KEY_READ, &created), ERROR_FILE_NOT_FOUND) << stage;
    EXPECT_FALSE(fs::exists(hive_ + ".tmp")) << stage;
    // The same handle and value work again once the fault is gone, so a failed save leaves nothing
    // behind that blocks the next.
    EXPECT_EQ(SetDword(key, "Top", 2), ERROR_SUCCESS) << stage;
    // Lets the second stage begin without a file, as the first one did.
    fs::remove(hive_);
  }
}

TEST_F(RegistryTest, CrashBeforeTheRenameLeavesTheOldFileWhole) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  const std::string before = ReadFile(hive_);

  // An exit code of its own tells the intended end at the rename from a child that ran through to
  // _exit(0) without ever reaching that stage.
  constexpr int kCrashed = 42;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves by _exit on both paths. Returning would run the rest of the test and the
  // fixture's TearDown in the child too, and delete the folder the parent still uses.
  if (child == 0) {
    RegistrySetWriteFault([](std::string_view stage) {
      if (stage == "rename") _exit(kCrashed);
      return 0;
    });
    SetDword(key, "Left", 2);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kCrashed);

  EXPECT_EQ(ReadFile(hive_), before);
  EXPECT_TRUE(fs::exists(hive_ + ".tmp"));  // the crash came after the temporary file
  // The leftover temporary file must neither block this save nor be taken for data. \"Left\" was
  // only ever in that file, so finding it in the hive afterwards would mean the leftover had been
  // used.
  ASSERT_EQ(SetDword(key, "Hidden", 0), ERROR_SUCCESS);
  const std::optional<THiveKey> stored = FileKey(kProductPath);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->FindValue("Top"));
  EXPECT_TRUE(stored->FindValue("Hidden"));
  EXPECT_FALSE(stored->FindValue("Left"));
}

TEST_F(RegistryTest, TwoWritersNeitherTearTheFileNorLoseAnUpdate) {
  constexpr int kWrites = 100;
  const char* writers[] = {"a", "b"};
  std::vector<pid_t> children;
  for (const char* who : writers) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Names the hive again in the child, so that each writer starts from the file and not from
      // what the parent had in memory at the fork.
      RegistryUseHive(hive_);
      bool ok = true;
      // One writer stores a0 to a99, the other b0 to b99. No names collide, so each write must
      // survive and the key must end with 200 values. Without a lock around read, change and save,
      // one writer would overwrite values the other had just added.
      for (int i = 0; i < kWrites && ok; ++i) {
        HKEY key = 0;
        ok =
            RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) == 0 &&
            SetDword(key, (std::string(who) + std::to_string(i)).c_str(), uint32_t(i)) == 0 &&
            RegCloseKey(key) == 0;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  // Meanwhile every read of the file finds a whole one.
  std::map<pid_t, int> ended;
  // The children are polled with WNOHANG, so the parent goes on reading while they write. Before
  // the first save there is no file, ReadFile gives an empty string, and that has to parse as
  // well.
  while (ended.size() < children.size()) {
    EXPECT_TRUE(ParseHive(ReadFile(hive_)));
    for (pid_t child : children) {
      int status = 0;
      // A child that has been reaped must not be waited for again, so those already in `ended` are
      // passed over.
      if (!ended.contains(child) && waitpid(child, &status, WNOHANG) == child)
        ended[child] = status;
    }
  }
  for (const auto& [child, status] : ended) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's call failed";
  }

  const std::optional<THiveKey> race = FileKey({"HKEY_CURRENT_USER", "Software", "Race"});
  ASSERT_TRUE(race);
  EXPECT_EQ(race->Values().size(), size_t(2 * kWrites));
  for (const char* who : writers) {
    for (int i = 0; i < kWrites; ++i) {
      const THiveValue* v = race->FindValue(std::string(who) + std::to_string(i));
      ASSERT_TRUE(v) << who << i;
      // `i` stays below 100, so it fits in the lowest byte and the other three are 0.
      EXPECT_EQ(v->data, (Bytes{uint8_t(i), 0, 0, 0}));
    }
  }
}

TEST_F(RegistryTest, OnlyTheOwnerMayReadTheFileOrItsFolder) {
  // 0377 takes write and search permission from the owner too: a file asked for with 0600 would
  // come out as 0400, and a folder asked for with 0700 as 0400, which could not be entered. The
  // expected modes therefore cannot come from the create calls alone.
  for (mode_t mask : {0000, 0022, 0377}) {
    const std::string folder = dir_ + "/config" + std::to_string(mask);
    RegistryUseHive(folder + "/quorvel/registry.reg");
    const mode_t old_mask = umask(mask);
    HKEY key = Create("Software");
    const LONG written = SetDword(key, "x", 1);
    // The umask belongs to the whole process. It is put back before the first ASSERT, which could
    // leave the test and keep the strict mask for later ones.
    umask(old_mask);
    ASSERT_EQ(written, ERROR_SUCCESS) << mask;

    struct stat st;
    ASSERT_EQ(stat((folder + "/quorvel").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << mask;
    ASSERT_EQ(stat((folder + "/quorvel/registry.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << mask;
    // The lock file too, or a strict umask leaves it read-only for later saves.
    ASSERT_EQ(stat((folder + "/quorvel/registry.reg.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << mask;
  }
}

TEST_F(RegistryTest, AReadOnlyLockFileStillLetsSavesThrough) {
  std::ofstream(hive_ + ".lock").close();
  // The owner may now read the lock file but not write to it, so for an ordinary user an open for
  // writing would fail.
  chmod((hive_ + ".lock").c_str(), 0400);
  HKEY key = Create(kProduct);
  EXPECT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  EXPECT_TRUE(notices_.empty());
  struct stat st;
  ASSERT_EQ(stat((hive_ + ".lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);  // and mended for the next save
}

TEST_F(RegistryTest, ALinkPlantedAtTheLockIsNotFollowed) {
  const std::string elsewhere = dir_ + "/planted";
  // The link's target does not exist. An open that followed the link and created the file would
  // therefore leave \"planted\" behind, which is checked below.
  ASSERT_EQ(symlink(elsewhere.c_str(), (hive_ + ".lock").c_str()), 0);
  HKEY key = 0;
  EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_FALSE(fs::exists(hive_));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0],
            "The settings cannot be saved in " + hive_ + " (Too many levels of symbolic links).");
}

// What stands at the path and is no regular file is never read, nor written over.
TEST_F(RegistryTest, WhatIsNoRegularFileIsLeftAloneAndTold) {
  alarm(20);  // a FIFO that blocks the open would hang the test
  // `make` puts the object at the hive path, `type` is what must still stand there afterwards, and
  // `why` is the reason quoted in the notice. The label also names the folder of the case, so
  // labels must differ.
  const struct {
    const char* label;
    std::function<void(const std::string&)> make;
    fs::file_type type;
    const char* why;
  } cases[] = {
      {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, fs::file_type::fifo,
       "it is not a regular file"},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, fs::file_type::directory,
       "it is not a regular file"},
      {"link to an endless device",
       [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, fs::file_type::symlink,
       "it is not a regular file"},
      {"link to itself", [](const std::string& p) { fs::create_symlink(p, p); },
       fs::file_type::symlink, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    const std::string path = dir_ + "/" + c.label + "/registry.reg";
    fs::create_directory(dir_ + "/" + c.label);
    c.make(path);
    RegistryUseHive(path);
    notices_.clear();
    HKEY key = 0;
    EXPECT_EQ(Open("Software", &key), ERROR_FILE_NOT_FOUND) << c.label;
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << c.label;
    // symlink_status looks at the link itself. Following it would report the device for /dev/zero,
    // and could not end at all for the link that leads to itself.
    EXPECT_EQ(fs::symlink_status(path).type(), c.type) << c.label;
    // The open and the refused create both met the obstacle, but only one notice may result. The
    // list is cleared for each case so that this count is the case's own.
    ASSERT_EQ(notices_.size(), 1u) << c.label;
    EXPECT_EQ(notices_[0], "The registry file " + path + " cannot be read (" + c.why +
                               "), so it is left as it is; the settings start afresh and are " +
                               "not saved.")
        << c.label;
  }
  // Cancels the alarm, which would otherwise go off in a later test and end the whole run.
  alarm(0);
}

// A hive file is read up to 1 MiB; a larger one is set aside whole.
TEST_F(RegistryTest, AFileLargerThanOneMebibyteIsSetAside) {
  const std::string head =
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n\"Top\"=dword:00000007\n; ";
  // The filler makes the total exact: the head, 1048576 minus the head minus 1 bytes of x, and a
  // newline give 1048576. The filler continues the comment begun by the semicolon, so the file is
  // still valid and Top is still 7.
  const std::string largest = head + std::string((1 << 20) - head.size() - 1, 'x') + "\n";
  ASSERT_EQ(largest.size(), size_t(1) << 20);
  ReplaceFile(hive_, largest);
  HKEY key = 0;
  ASSERT_EQ(Open(kProduct, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{7, 0, 0, 0}));
  EXPECT_TRUE(notices_.empty());

  const std::string larger = largest + "\n";
  // One byte more is over the limit. The added newline is harmless as text, so size is the only
  // reason left to refuse the file.
  ReplaceFile(hive_, larger);
  EXPECT_FALSE(Query(key, "Top"));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find("(it is larger than 1 MiB), so it was set aside"), std::string::npos)
      << notices_[0];
  ASSERT_EQ(SetAsideFiles().size(), 1u);
  EXPECT_EQ(ReadFile(SetAsideFiles()[0]), larger);
  // The registry is empty after the set-aside, so the key is created again before the write.
  ASSERT_EQ(SetDword(Create(kProduct), "Top", 8), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ALinkedFileIsWrittenWhereItLives) {
  const std::string dotfiles = dir_ + "/dotfiles";
  fs::create_directory(dotfiles);
  std::ofstream(dotfiles + "/registry.reg") << "REGEDIT4\n[HKEY_CURRENT_USER\\Other]\n";
  // A relative target is resolved from the folder that holds the link, not from the working
  // directory.
  fs::create_symlink("dotfiles/registry.reg", hive_);
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 3), ERROR_SUCCESS);
  // A save that renamed its new file over the link's own path would turn the link into a plain
  // file and leave the target out of date. The link must still be there, with its text unchanged.
  EXPECT_EQ(fs::read_symlink(hive_), "dotfiles/registry.reg");
  THive target = *ParseHive(ReadFile(dotfiles + "/registry.reg"));
  EXPECT_TRUE(target.Find({"HKEY_CURRENT_USER", "Other"}));
  EXPECT_EQ(target.Find(kProductPath)->FindValue("Top")->data, (Bytes{3, 0, 0, 0}));
  EXPECT_FALSE(fs::exists(dir_ + "/registry.reg.tmp"));

  // Damaged, it is set aside beside itself, and the link then leads to the new file.
  std::ofstream(dotfiles + "/registry.reg") << "damaged";
  EXPECT_FALSE(Query(key, "Top"));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find("set aside as " + dotfiles + "/registry.reg.damaged-"),
            std::string::npos)
      << notices_[0];
  // Moving the damaged target away leaves the link pointing at nothing. This save has to create
  // the file at the far end of the link, not at the link.
  ASSERT_EQ(SetDword(Create(kProduct), "Top", 4), ERROR_SUCCESS);
  EXPECT_EQ(fs::read_symlink(hive_), "dotfiles/registry.reg");
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{4, 0, 0, 0}));
}

TEST_F(RegistryTest, ASaveKeepsTheFilesModeAndGroup) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  // As root any group will do; otherwise one the user is a member of, when there is one.
  gid_t group = getegid();
  if (geteuid() == 0) {
    group = 65534;
  } else {
    gid_t groups[64];
    // getgroups returns -1 on failure, also when there are more than 64 groups. The loop then does
    // not run and `group` stays the process's own.
    int n = getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
      if (groups[i] != getegid()) group = groups[i];
    }
  }
  // A uid of -1 leaves the owner as it is and changes only the group.
  ASSERT_EQ(chown(hive_.c_str(), uid_t(-1), group), 0);
  ASSERT_EQ(chmod(hive_.c_str(), 0644), 0);
  // A save puts a new file in place, which by itself would have the default mode 0600, as the
  // owner-only test shows. The mode and group set above survive only if they are carried over from
  // the old file.
  ASSERT_EQ(SetDword(key, "Top", 2), ERROR_SUCCESS);
  struct stat st;
  ASSERT_EQ(stat(hive_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{2, 0, 0, 0}));
}

TEST_F(RegistryTest, AReadOnlyFileIsLeftAloneAndToldOnce) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  // Replacing a file by rename needs write permission on the folder, not on the file. Mode 0444
  // would not stop such a save by itself, so the file's mode has to be looked at before writing.
  ASSERT_EQ(chmod(hive_.c_str(), 0444), 0);
  const std::string before = ReadFile(hive_);
  EXPECT_EQ(SetDword(key, "Top", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetDword(key, "Left", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(hive_), before);
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{1, 0, 0, 0}));
  // A key asked for to write in is refused at once, even where it exists; for reading it opens.
  HKEY again = 0;
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProduct, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &again, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProduct, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ, nullptr, &again, nullptr),
            ERROR_SUCCESS);
  // Open asks for KEY_ALL_ACCESS by default and still succeeds, unlike the create with the same
  // access above.
  EXPECT_EQ(Open(kProduct, &again), ERROR_SUCCESS);
  EXPECT_EQ(notices_, std::vector<std::string>{"The registry file " + hive_ +
                                               " is read-only, so the settings are not saved."});
  // Made writable again, it takes the next save.
  ASSERT_EQ(chmod(hive_.c_str(), 0600), 0);
  EXPECT_EQ(SetDword(key, "Top", 2), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ASaveTheDiskRefusesIsToldOnceForEachReason) {
  HKEY key = Create(kProduct);
  int fault = ENOSPC;
  // The hook holds `fault` by reference, so assigning to the variable below changes the error
  // without setting a new hook.
  RegistrySetWriteFault([&](std::string_view stage) { return stage == "write-temp" ? fault : 0; });
  EXPECT_EQ(SetDword(key, "Top", 1), ERROR_DISK_FULL);
  // The same reason a second time fails with the same code but stays silent. Three failed writes
  // thus give two notices, one for each errno.
  EXPECT_EQ(SetDword(key, "Left", 1), ERROR_DISK_FULL);
  fault = EIO;
  EXPECT_EQ(SetDword(key, "Left", 1), ERROR_WRITE_FAULT);
  EXPECT_EQ(notices_,
            (std::vector<std::string>{
                "The settings cannot be saved in " + hive_ + " (No space left on device).",
                "The settings cannot be saved in " + hive_ + " (Input/output error)."}));
}

// Whether another open of the lock file could take it now.
bool LockIsFree(const std::string& hive) {
  // flock locks belong to the open file description, not to the process. This separate open
  // therefore conflicts even with a lock that the registry holds in this same process, which is
  // what makes the probe work. Read access is enough for flock.
  int fd = open((hive + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
  // With no lock file to open, nobody is taken to hold it.
  if (fd < 0) return true;
  bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Closing also drops the lock that a successful probe has just taken, so the probe itself leaves
  // nothing held.
  close(fd);
  return free;
}

TEST_F(RegistryTest, ARegistryLockHoldsTheFileLockAcrossCalls) {
  HKEY key = Create(kProduct);
  {
    TRegistryLock outer;
    EXPECT_FALSE(LockIsFree(hive_));
    {
      TRegistryLock inner;
      // A registry call inside the lock must neither wait for the lock its own process holds nor
      // let go of it on return.
      ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
    }
    EXPECT_FALSE(LockIsFree(hive_));  // the outer one still holds it
    ASSERT_EQ(SetDword(key, "Left", 1), ERROR_SUCCESS);
    EXPECT_FALSE(LockIsFree(hive_));
  }
  EXPECT_TRUE(LockIsFree(hive_));
  {
    TRegistry reg;  // each registry object holds it while it lives
    EXPECT_FALSE(LockIsFree(hive_));
  }
  EXPECT_TRUE(LockIsFree(hive_));
}

// A notice may stay up a long time: the other copies are not kept waiting meanwhile.
TEST_F(RegistryTest, TheLockIsLetGoWhileANoticeIsUp) {
  HKEY key = Create(kProduct);
  std::vector<bool> free_while_told;
  // Replaces the fixture's handler with one that probes the lock at the very moment the notice is
  // given.
  RegistrySetNoticeHandler(
      [&](const std::string&) { free_while_told.push_back(LockIsFree(hive_)); });
  TRegistryLock held;
  ReplaceFile(hive_, "damaged");
  // This read finds the damage while `held` has the lock, so the lock must be let go around the
  // handler and taken back before the call returns.
  EXPECT_FALSE(Query(key, "Top"));
  EXPECT_EQ(free_while_told, std::vector<bool>{true});
  EXPECT_FALSE(LockIsFree(hive_));  // and taken again
}

// The steady clock does not jump when the system time is set, so the measured waits stay true.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The lock is waited for a few seconds, not for ever; the user is told once, reads go on, and
// changes are refused at once until the registry object goes. The next one waits again.
TEST_F(RegistryTest, ALockThatAStoppedProgramKeepsIsWaitedForAFewSecondsAndTold) {
  alarm(60);  // a wait without end would hang the test
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  const pid_t holder = quorvel::testing::StoppedLockHolder(hive_);
  ASSERT_GT(holder, 0);
  const std::string held = "The registry file " + hive_ +
                           " is locked by another program that does not let go of it, so " +
                           "the settings cannot be saved for now.";
  auto start = std::chrono::steady_clock::now();
  {
    TRegistry reg;
    // The waiting happens while the TRegistry is constructed, which is why the clock was started
    // before it. The lower bound allows 0.1 s for timer inaccuracy, the upper one 2 s for a busy
    // machine.
    const double waited = SecondsSince(start);
    EXPECT_GE(waited, kLockWaitMs / 1000.0 - 0.1);
    EXPECT_LT(waited, kLockWaitMs / 1000.0 + 2);
    EXPECT_EQ(notices_, std::vector<std::string>{held});
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(Query(key, "Top")->data, (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(SetDword(key, "Top", 2), ERROR_SHARING_VIOLATION);
    HKEY again = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProduct, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &again, nullptr),
              ERROR_SHARING_VIOLATION);
    EXPECT_LT(SecondsSince(start), 0.5);  // none of them waited again
  }
  // Shortens the wait for the second round. TearDown restores the usual one.
  RegistrySetLockWait(200);
  start = std::chrono::steady_clock::now();
  {
    TRegistry reg;
    // The new object waits afresh instead of remembering the earlier failure. 0.19 s is just under
    // the 200 ms set above, to allow for rounding.
    EXPECT_GE(SecondsSince(start), 0.19);
    EXPECT_EQ(SetDword(key, "Top", 2), ERROR_SHARING_VIOLATION);
  }
  EXPECT_EQ(notices_.size(), 1u);  // told once
  // With the holder gone the lock is free again, and the next object can save without anything
  // being reset.
  quorvel::testing::EndLockHolder(holder);
  {
    TRegistry reg;
    EXPECT_EQ(SetDword(key, "Top", 3), ERROR_SUCCESS);
  }
  EXPECT_EQ(FileKey(kProductPath)->FindValue("Top")->data, (Bytes{3, 0, 0, 0}));
  alarm(0);
}

// Runs `body` in a child process as the user nobody when the test runs as root, else as the
// test's own user; the child's exit code, 99 when it could not become nobody.
int InChildAsUser(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) {
    // A forked child does not inherit its parent's alarm, so it needs one of its own to keep
    // waitpid below from waiting for ever.
    alarm(30);
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // The order matters: once the user ids are changed, the process no longer has the right to
      // change its groups. Setting the real, effective and saved ids together leaves no way back
      // to root.
      if (!nobody || setgroups(0, nullptr) != 0 ||
          setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
          setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
        _exit(99);
      }
    }
    _exit(body());
  }
  int status = 0;
  // -1 means the child could not be started or waited for, which no exit code can be mistaken for.
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // An end by signal is reported as 128 plus its number: the alarm, signal 14 on Linux, gives 142.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A run as root in another user's settings folder leaves what it makes to that user.
TEST_F(RegistryTest, WhatRootMakesInAUsersFolderIsTheUsers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const std::string folder = dir_ + "/config/quorvel";
  fs::create_directory(dir_ + "/config");
  // mkdtemp makes the folder with mode 0700, so unless it is given to nobody, that user could not
  // even pass through it. The \"quorvel\" folder is left for the save to create, since its
  // ownership is what is tested.
  ASSERT_EQ(chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(chown((dir_ + "/config").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const std::string hive = folder + "/registry.reg";
  RegistryUseHive(hive);
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  for (const std::string& made : {folder, hive, hive + ".lock"}) {
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_uid, nobody->pw_uid) << made;
    EXPECT_EQ(st.st_gid, nobody->pw_gid) << made;
    EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << made;
  }
  // The user's own run saves there afterwards.
  EXPECT_EQ(InChildAsUser([&] {
              RegistryUseHive(hive);
              HKEY mine = 0;
              // The codes tell which step failed in the child: 1 for the open, 2 for the write,
              // next to the 99 of InChildAsUser.
              if (Open(kProduct, &mine) != ERROR_SUCCESS) return 1;
              return SetDword(mine, "Top", 2) == ERROR_SUCCESS ? 0 : 2;
            }),
            0);
  std::optional<THive> saved = ParseHive(ReadFile(hive));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Find(kProductPath)->FindValue("Top")->data, (Bytes{2, 0, 0, 0}));
}

// A lock file the user may not open (one an earlier root run left root's) does not keep the
// user's own file from being saved.
TEST_F(RegistryTest, ALockFileTheUserCannotOpenDoesNotStopTheSave) {
  HKEY key = Create(kProduct);
  ASSERT_EQ(SetDword(key, "Top", 1), ERROR_SUCCESS);
  const std::string lock = hive_ + ".lock";
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // The user needs the folder as well as the file, because a save makes a temporary file there
    // and renames it.
    for (const std::string& path : {dir_, hive_}) {
      ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(chown(lock.c_str(), 0, 0), 0);  // root's, mode 0600
  } else {
    // Without root the lock file cannot be given away, so mode 0 is used to keep even its owner
    // from opening it.
    ASSERT_EQ(chmod(lock.c_str(), 0), 0);
  }
  EXPECT_EQ(InChildAsUser([&] {
              RegistryUseHive(hive_);
              HKEY mine = 0;
              if (Open(kProduct, &mine) != ERROR_SUCCESS) return 1;
              // Taking the lock for a longer stretch must get past the unreadable lock file too,
              // not just the single write below.
              TRegistryLock whole;
              return SetDword(mine, "Top", 2) == ERROR_SUCCESS ? 0 : 2;
            }),
            0);
  EXPECT_EQ(FileKey(kProductPath)->FindValue("Top")->data, (Bytes{2, 0, 0, 0}));
}

TEST(HiveStore, ATransactionThatThrowsLetsGoOfTheLock) {
  char dir[] = "/tmp/hive-store-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/registry.reg";
  THiveStore store(path);
  // The exception reaches the caller as it was thrown, and the lock must be released on the way
  // out. A lock left held would keep other programs from saving for as long as the process lives.
  EXPECT_THROW(store.Change([](THive&) -> LONG { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_TRUE(LockIsFree(path));
  bool locked_in_next = false;
  EXPECT_EQ(store.Change([&](THive& hive) {
    // Probes from within the change, to show that the store still takes the lock properly after
    // the transaction that threw.
    locked_in_next = !LockIsFree(path);
    hive.Create({"HKEY_CURRENT_USER", "Software"});
    return ERROR_SUCCESS;
  }),
            ERROR_SUCCESS);
  EXPECT_TRUE(locked_in_next);
  fs::remove_all(dir);
}

// Sets an environment variable for the length of a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // The value is copied before setenv runs, since the pointer from getenv may not outlive a
    // change to the variable. A variable that was unset stays distinct from one set to an empty
    // string, and the destructor restores each accordingly.
    if (old) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RegistryPath, DefaultFollowsXdgConfigHomeThenHome) {
  ScopedEnv home("HOME", "/home/u");
  // An empty or a relative XDG_CONFIG_HOME is passed over, and the path falls back to .config
  // under HOME. Only an absolute one is used.
  const struct {
    const char* xdg;
    const char* path;
  } cases[] = {
      {"/cfg", "/cfg/quorvel/registry.reg"},
      {"", "/home/u/.config/quorvel/registry.reg"},
      {"relative", "/home/u/.config/quorvel/registry.reg"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(DefaultHivePath(), c.path) << c.xdg;
  }
}

// ---- TRegistry ----

class TRegistryTest : public RegistryTest {
 protected:
  // Uses a fresh TRegistry for each read and opens the key without creating it. It returns the
  // exception's text, or \"no error\" if the read succeeds, which none of the expected messages
  // equals.
  std::string ReadError(const char* name) {
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(kProduct, false));
    try {
      reg.ReadInteger(name);
    } catch (const ERegistryException& e) {
      return e.Message();
    }
    return "no error";
  }
};

TEST_F(TRegistryTest, ReadIntegerNamesWhatWentWrong) {
  // The size decides before the type does. Data over four bytes does not fit an integer and gives
  // \"Failed to get data\", even for a string or a qword. Data that fits but is no DWORD, such as
  // the 3 bytes of \"42\", gives \"Invalid data type\".
  const struct {
    const char* label;
    DWORD type;
    Bytes data;
    const char* message;
  } cases[] = {
      {"two-digit string, 3 bytes", REG_SZ, {'4', '2', 0}, "Invalid data type for 'Top'"},
      {"four-digit string, 5 bytes",
       REG_SZ,
       {'2', '0', '0', '1', 0},
       "Failed to get data for 'Top'"},
      {"binary of 4 bytes", REG_BINARY, {1, 2, 3, 4}, "Invalid data type for 'Top'"},
      {"qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, "Failed to get data for 'Top'"},
  };
  HKEY key = Create(kProduct);
  EXPECT_EQ(ReadError("Top"), "Failed to get data for 'Top'");  // missing
  for (const auto& c : cases) {
    ASSERT_EQ(Set(key, "Top", c.type, c.data), ERROR_SUCCESS) << c.label;
    EXPECT_EQ(ReadError("Top"), c.message) << c.label;
  }
}

TEST_F(TRegistryTest, IntegersAndFlagsAreFourByteDwords) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kProduct, true));
    reg.WriteInteger("Top", -5);
    reg.WriteBool("OnTop", true);
    reg.WriteBool("Hidden", false);
    EXPECT_EQ(reg.ReadInteger("Top"), -5);
  }
  HKEY key = 0;
  ASSERT_EQ(Open(kProduct, &key), ERROR_SUCCESS);
  // -5 is 0xfffffffb in two's complement, stored lowest byte first. It is read here through the
  // plain calls, so an error that the object's writing and reading shared would still show.
  EXPECT_EQ(Query(key, "Top")->data, (Bytes{0xfb, 0xff, 0xff, 0xff}));
  EXPECT_EQ(Query(key, "Top")->type, REG_DWORD);
  EXPECT_EQ(Query(key, "OnTop")->data, (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(Query(key, "Hidden")->data, (Bytes{0, 0, 0, 0}));

  ASSERT_EQ(SetDword(key, "Hidden", 5), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "OnTop", 0), ERROR_SUCCESS);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kProduct, false));
  EXPECT_TRUE(reg.ReadBool("Hidden"));  // any value but 0 is set
  EXPECT_FALSE(reg.ReadBool("OnTop"));
}

TEST_F(TRegistryTest, OpenKeyGoesDownFromTheCurrentKeyAndKeepsItOnFailure) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey, HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentKey(), 0u);
  // Without leave to create, a key that is not there makes the open fail, and the object still has
  // no current key.
  EXPECT_FALSE(reg.OpenKey("Software", false));
  EXPECT_EQ(reg.CurrentKey(), 0u);

  ASSERT_TRUE(reg.OpenKey("Software", true));
  const HKEY software = reg.CurrentKey();
  EXPECT_NE(software, 0u);
  EXPECT_FALSE(reg.OpenKey("Brevantis", false));
  EXPECT_FALSE(reg.OpenKey("Bad\\\\Name", true));
  // Fails each stage that is asked about, so the create below fails in the save and not because of
  // its name. Like the two failures before it, it must leave \"Software\" current.
  RegistrySetWriteFault([](std::string_view) { return EIO; });
  EXPECT_FALSE(reg.OpenKey("Brevantis", true));
  RegistrySetWriteFault(nullptr);
  EXPECT_EQ(reg.CurrentKey(), software);

  ASSERT_TRUE(reg.OpenKey("Brevantis", true));
  EXPECT_EQ(RegCloseKey(software), ERROR_INVALID_HANDLE);  // closed by the open
  ASSERT_TRUE(reg.OpenKey("Quorvel", true));
  const HKEY product = reg.CurrentKey();
  reg.WriteInteger("Top", 3);
  // Three opens by a single name each have built the full path, which shows that each started from
  // the key opened before it.
  EXPECT_TRUE(FileKey(kProductPath));

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), 0u);
  EXPECT_EQ(RegCloseKey(product), ERROR_INVALID_HANDLE);
}

TEST_F(TRegistryTest, RefusedWriteRaises) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kProduct, true));
  RegistrySetWriteFault([](std::string_view) { return EIO; });
  try {
    reg.WriteInteger("Top", 1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // The catch takes the base class, so this checks separately that the object thrown is the
    // registry's own exception type.
    EXPECT_TRUE(dynamic_cast<const ERegistryException*>(&e));
    EXPECT_EQ(e.Message(), "Failed to set data for 'Top'");
  }
  RegistrySetWriteFault(nullptr);

  TRegistry unopened;  // no current key: nothing may land in the root
  EXPECT_THROW(unopened.WriteBool("Hidden", true), ERegistryException);
  // Looks in the file at the root itself, where a write with no current key would have ended up.
  EXPECT_FALSE(FileKey({"HKEY_CURRENT_USER"})->FindValue("Hidden"));
}

}  // namespace
}  // namespace forms
