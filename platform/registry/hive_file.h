// The registry of one user as a tree in memory, and as the .reg text of its hive file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/named_list.h"
#include "platform/registry/registry.h"

namespace forms {

// As deep as a registry's keys may nest, counting the root: deeper files are damaged.
constexpr size_t kMaxKeyDepth = 512;

struct THiveValue {
  std::string name;  // "" is the key's default value
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;               // exactly the bytes set; strings include their NUL
  std::vector<std::string> comments = {};  // the "; ..." lines just above it in the file
  std::string remark = {};                 // a "; ..." after the data on its own line
  // The line, or lines, it was read from, written back as they were while type and data are
  // what was read, so that another program's value keeps the very text it was given.
  std::string source = {};
  // The same value, however it is written.
  friend bool operator==(const THiveValue& a, const THiveValue& b) {
    return a.name == b.name && a.type == b.type && a.data == b.data && a.comments == b.comments &&
           a.remark == b.remark;
  }
};

class THiveKey {
 public:
  explicit THiveKey(std::string key_name = "") : name(std::move(key_name)) {}
  ~THiveKey();
  THiveKey(const THiveKey&) = default;
  THiveKey(THiveKey&&) noexcept = default;
  THiveKey& operator=(const THiveKey&) = default;
  THiveKey& operator=(THiveKey&&) noexcept = default;

  std::string name;
  bool listed = false;                // has a section of its own, so that it survives empty
  std::vector<std::string> heading;   // "; ..." lines right above its section's header
  std::vector<std::string> comments;  // "; ..." lines of its section after its last value

  // In the order of the file.
  const TNamedList<THiveValue>& Values() const { return values_; }
  const TNamedList<THiveKey>& Subkeys() const { return subkeys_; }
  const THiveValue* FindValue(std::string_view value_name) const;
  // Replaces the data of the value of that name, keeping its place, the case of its name and
  // its comments, or appends it. The text it was read from goes with the old data.
  void SetValue(THiveValue value);
  void RemoveValue(std::string_view value_name);
  THiveKey* FindSubkey(std::string_view key_name) { return subkeys_.Find(key_name); }
  const THiveKey* FindSubkey(std::string_view key_name) const { return subkeys_.Find(key_name); }
  // The subkey of that name, appended when missing.
  THiveKey& EnsureSubkey(std::string_view key_name);
  void RemoveSubkey(std::string_view key_name) { subkeys_.Remove(key_name); }
  friend bool operator==(const THiveKey&, const THiveKey&) = default;

 private:
  TNamedList<THiveValue> values_;
  TNamedList<THiveKey> subkeys_;
};

// Names from the root down: {"HKEY_CURRENT_USER", "Software", ...}.
using THivePath = std::vector<std::string>;

// Splits "A\B\C"; nullopt when a name is empty or holds a line break.
std::optional<THivePath> SplitKeyPath(std::string_view path);

// How a file was written, so that it is written back the same way.
struct THiveFormat {
  enum class TEncoding { kUtf8, kUtf8WithMark, kUtf16Le };
  // Headed "REGEDIT4": its text, and the bytes of hex(2) and hex(7) data, are ANSI.
  bool regedit4 = false;
  TEncoding encoding = TEncoding::kUtf8;
  bool crlf = false;
  friend bool operator==(const THiveFormat&, const THiveFormat&) = default;
};

// The whole file: HKEY_CURRENT_USER, always there, and any other root the file names.
class THive {
 public:
  THive();
  THiveKey* Find(const THivePath& path);
  const THiveKey* Find(const THivePath& path) const;
  // The key, made with its missing parents; none of them gets a section of its own.
  THiveKey& Ensure(const THivePath& path);
  // The key, made as a registry call makes it: every key along the path gets a section.
  THiveKey& Create(const THivePath& path);
  // Removes the key and everything below it. The parent stays, with a section of its own, as
  // a registry keeps it; HKEY_CURRENT_USER only loses its contents, and another root goes
  // once nothing names it, as the file then has no line for it.
  void Remove(const THivePath& path);
  const TNamedList<THiveKey>& Roots() const { return top_.Subkeys(); }

  THiveFormat format;
  std::vector<std::string> comments;  // "; ..." lines before the first key
  // The same keys, values and comments; the format is not compared.
  friend bool operator==(const THive& a, const THive& b) {
    return a.top_ == b.top_ && a.comments == b.comments;
  }

 private:
  THiveKey top_;
};

// Reads a hive file: UTF-8 with or without a byte-order mark, or UTF-16LE with its mark; LF,
// CRLF or CR CR LF; headed "Windows Registry Editor Version 5.00" or "REGEDIT4" in any case.
// Reads hand edits as the registry editor does: blank lines before the header, blanks
// (tabs, non-breaking spaces) around every part, a "; comment" after a value, a Ctrl-Z at the
// end. An empty file is an empty hive. On failure `error` says what and on which line.
std::optional<THive> ParseHive(std::string_view bytes, std::string* error = nullptr);

// The hive as the file it was read from was written: its header, encoding and line ends, its
// comments in place. Values keep their bytes exactly: data that quoted text or dword: cannot
// carry is hex.
std::string FormatHive(const THive& hive);

}  // namespace forms
