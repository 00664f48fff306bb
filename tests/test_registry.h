// The registry of one test case, stated and read in the registry's own terms (keys below
// HKEY_CURRENT_USER, value names, types, bytes), whatever keeps it: the hive file on POSIX
// (test_registry_hive.cpp), the real registry on Windows (win32/test_registry.cpp). The same
// cases so run on the store each build's program really uses.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {

// The registry's own type codes, without its headers.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegDwordBigEndian = 5;
constexpr uint32_t kRegQword = 11;

struct TRegValue {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;  // exactly the bytes set; strings include their NUL
  friend bool operator==(const TRegValue&, const TRegValue&) = default;
};

// A REG_DWORD, little-endian as the registry keeps it.
TRegValue Dword(std::string name, uint32_t value);
// A REG_SZ, with its NUL.
TRegValue Text(std::string name, const std::string& text);

void SortByName(std::vector<TRegValue>& values);

struct TRegKey {
  std::string path;  // below HKEY_CURRENT_USER: "Software\\Brevantis\\Quorvel"
  std::vector<TRegValue> values;
};

// The program's own keys are gone when a case starts and when it ends; the registry calls use
// this registry meanwhile.
class TTestRegistry {
 public:
  TTestRegistry();
  ~TTestRegistry();
  TTestRegistry(const TTestRegistry&) = delete;
  TTestRegistry& operator=(const TTestRegistry&) = delete;

  // From now on the registry holds these keys (with their parents), each with exactly these
  // values, and of the program's keys nothing else. Before start-up, or behind a running
  // program's back.
  void Set(const std::vector<TRegKey>& keys);
  // The key's values; none when there is no such key.
  std::optional<std::vector<TRegValue>> Values(const std::string& path) const;
  std::optional<TRegValue> Value(const std::string& path, const std::string& name) const;
  // The value as a REG_DWORD of 4 bytes; none when it is missing or not that.
  std::optional<uint32_t> DwordValue(const std::string& path, const std::string& name) const;
  // Every key at `path` and below it ("" for all), by path, with its values sorted by name.
  std::map<std::string, std::vector<TRegValue>> Tree(const std::string& path = "") const;

  // From now on, counts the changes the store goes to make (a key made, a value set; the
  // hive file's store makes none for a value set to what it holds); the `fail_at`-th of them
  // (1-based; 0 for none) fails with the errno `err`, as a failing disk would.
  void CountChanges(int fail_at = 0, int err = EIO);
  int Changes() const { return *changes_; }
  // What the user is told once when a change fails for `reason` (the errno's text).
  std::string CannotSave(const std::string& reason) const;

#ifdef _WIN32
  // Denies everyone the right to set values in the key and to make keys below it, or to read
  // its values and subkeys, as a key of another user's or a policy's would; until the end of
  // the case, or LiftDenials.
  void DenyWrites(const std::string& path);
  void DenyReads(const std::string& path);
  void LiftDenials();
#else
  std::filesystem::path HivePath() const {
    return dir_ / "registry.reg";
  }
#endif

 private:
  std::shared_ptr<int> changes_ = std::make_shared<int>(0);
#ifdef _WIN32
  // Keys Set made outside the program's own, the highest of each path, removed at the end.
  std::vector<std::string> made_;
  // What the keys a misdirected save would write into held at the start, so that whatever a
  // faulty program leaves there goes too and cannot pass a later case.
  struct TKept {
    std::string path;
    std::vector<std::string> subkeys, values;
  };
  std::vector<TKept> kept_;
  std::vector<std::string> restricted_;  // keys denied some rights
#else
  std::filesystem::path dir_;
#endif
};

}  // namespace quorvel::testing
