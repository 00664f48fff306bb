// The registry of a test case on POSIX: a hive file in a folder of the case's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/posix/hive_file_store.h"
#include "platform/registry/hive_file.h"
#include "platform/registry/registry.h"
#include "tests/test_registry.h"

namespace quorvel::testing {

using namespace forms;

namespace {

// The root comes first, as the hive's paths start there; when SplitKeyPath gives no names, the
// result is the root alone.
THivePath PathOf(const std::string& below_current_user) {
  THivePath path = {"HKEY_CURRENT_USER"};
  if (std::optional<THivePath> names = SplitKeyPath(below_current_user)) {
    path.insert(path.end(), names->begin(), names->end());
  }
  return path;
}

}  // namespace

TTestRegistry::TTestRegistry() {
  // mkdtemp writes the folder's name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/quorvel-test-XXXXXX";
  dir_ = mkdtemp(tmpl);
  RegistryUseHive(HivePath().string());
}

TTestRegistry::~TTestRegistry() {
  // The fault handler is set outside this object and would otherwise stay on into the next case.
  RegistrySetWriteFault(nullptr);
  // With an error code remove_all reports a failure here instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Builds a whole new hive and overwrites the file with it, so keys not named are gone. The file is
// written directly, not through the registry calls, so CountChanges does not count it.
void TTestRegistry::Set(const std::vector<TRegKey>& keys) {
  THive hive;
  for (const TRegKey& k : keys) {
    THiveKey& key = hive.Ensure(PathOf(k.path));
    key.listed = true;  // kept though it holds nothing
    for (const TRegValue& v : k.values) key.SetValue({v.name, v.type, v.data});
  }
  std::ofstream out(HivePath(), std::ios::binary);
  out << FormatHive(hive);
  // Buffered output may fail only when flushed, so the check comes after it.
  if (!out.flush()) ADD_FAILURE() << "the hive " << HivePath() << " could not be written";
}

// Reads the file afresh at each call, so a test sees what was really saved. Text that does not
// parse gives none, like a missing key.
std::optional<std::vector<TRegValue>> TTestRegistry::Values(const std::string& path) const {
  std::ifstream in(HivePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<THive> hive = ParseHive(text.str());
  const THiveKey* key = hive ? hive->Find(PathOf(path)) : nullptr;
  if (!key) return std::nullopt;
  std::vector<TRegValue> values;
  for (const THiveValue& v : key->Values()) values.push_back({v.name, v.type, v.data});
  return values;
}

namespace {

void Gather(const THiveKey& key, const std::string& path,
            std::map<std::string, std::vector<TRegValue>>& tree) {
  // Indexing makes the entry even for a key without values, so empty keys show in the tree.
  std::vector<TRegValue>& values = tree[path];
  for (const THiveValue& v : key.Values()) values.push_back({v.name, v.type, v.data});
  SortByName(values);
  for (const THiveKey& sub : key.Subkeys()) {
    // The test for an empty path avoids a leading backslash when the walk starts at the root.
    Gather(sub, path.empty() ? sub.name : path + "\\" + sub.name, tree);
  }
}

}  // namespace

std::map<std::string, std::vector<TRegValue>> TTestRegistry::Tree(const std::string& path) const {
  std::ifstream in(HivePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::vector<TRegValue>> tree;
  const std::optional<THive> hive = ParseHive(text.str());
  if (const THiveKey* key = hive ? hive->Find(PathOf(path)) : nullptr) Gather(*key, path, tree);
  return tree;
}

void TTestRegistry::CountChanges(int fail_at, int err) {
  *changes_ = 0;
  // The handler shares ownership of the counter, so the count lives as long as either needs it.
  RegistrySetWriteFault([changes = changes_, fail_at, err](std::string_view stage) {
    // Every change of the file is one temporary file written.
    if (stage != "write-temp") return 0;
    // Counting starts at 1, so 0 never matches; with fail_at 2 only the second write fails and the
    // third succeeds again.
    return ++*changes == fail_at ? err : 0;
  });
}

std::string TTestRegistry::CannotSave(const std::string& reason) const {
  return "The settings cannot be saved in " + HivePath().string() + " (" + reason + ").";
}

}  // namespace quorvel::testing
