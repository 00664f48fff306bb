#include "platform/registry/hive_file.h"

#include <algorithm>
#include <cstdio>

namespace forms {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
// Where the writer breaks long hex lines, as the registry editor does, so lines stay readable.
constexpr size_t kHexWrapColumn = 76;

char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && NamesEqual(s.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = FoldCase(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 1 to max_digits hex digits and nothing else.
std::optional<uint32_t> ParseHexNumber(std::string_view s, size_t max_digits) {
  if (s.empty() || s.size() > max_digits) return std::nullopt;
  uint32_t n = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    n = n << 4 | uint32_t(d);
  }
  return n;
}

// ---- Text encodings ----

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3F));
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::optional<std::string> Utf16LeToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](size_t i) {
    return uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8;
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t cp = unit(i);
    if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// The length of the UTF-8 sequence at s[i], or 0 when it is not well formed.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  uint8_t c = uint8_t(s[i]);
  if (c < 0x80) return 1;
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    uint8_t cont = uint8_t(s[i + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (cont & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The file as UTF-8 text without a byte-order mark.
std::optional<std::string> DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return Utf16LeToUtf8(bytes.substr(2));
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return std::string(bytes);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// ---- Reading ----

// A quoted name or string at the front of `rest`, which is left after the closing quote. Only
// \\ and \" are escapes, as the writer makes them.
std::optional<std::string> ReadQuoted(std::string_view& rest) {
  if (!rest.starts_with('"')) return std::nullopt;
  std::string out;
  for (size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      rest.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 == rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"')) return std::nullopt;
      c = rest[++i];
    }
    out += c;
  }
  return std::nullopt;
}

class THiveParser {
 public:
  explicit THiveParser(std::string_view text) : lines_(SplitLines(text)) {}
  std::optional<THive> Parse(std::string* error);

 private:
  bool Fail(const std::string& what);
  bool ParseLine(std::string_view line);
  bool ParseSection(std::string_view inner);
  bool ParseValue(std::string_view line);
  bool ParseData(std::string_view text, THiveValue& value);
  bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& bytes);

  std::vector<std::string_view> lines_;
  size_t line_ = 0;  // index of the line being read
  THive hive_;
  std::optional<THivePath> key_;  // the section that values belong to
  std::string error_;
};

std::optional<THive> THiveParser::Parse(std::string* error) {
  bool ok = !lines_.empty() || Fail("no header");
  if (ok) {
    std::string_view header = Trim(lines_[0]);
    ok = header == kHeader5 || header == kHeader4 || Fail("not a registry file");
  }
  for (line_ = 1; ok && line_ < lines_.size(); ++line_) ok = ParseLine(Trim(lines_[line_]));
  if (ok) return std::move(hive_);
  if (error) *error = error_;
  return std::nullopt;
}

bool THiveParser::Fail(const std::string& what) {
  error_ = "line " + std::to_string(line_ + 1) + ": " + what;
  return false;
}

bool THiveParser::ParseLine(std::string_view line) {
  if (line.empty() || line.starts_with(';')) return true;
  if (line.starts_with('[')) {
    if (!line.ends_with(']')) return Fail("unterminated key name");
    return ParseSection(line.substr(1, line.size() - 2));
  }
  if (line.starts_with('"') || line.starts_with('@')) return ParseValue(line);
  return Fail("neither a key nor a value");
}

bool THiveParser::ParseSection(std::string_view inner) {
  bool removal = inner.starts_with('-');
  if (removal) inner.remove_prefix(1);
  std::optional<THivePath> path = SplitKeyPath(inner);
  if (!path || !StartsWithNoCase(path->front(), "HKEY_")) return Fail("bad key name");
  if (removal) {
    // An import instruction; applying it keeps the file's meaning.
    hive_.Remove(*path);
    key_.reset();
    return true;
  }
  hive_.Ensure(*path).listed = true;
  key_ = std::move(path);
  return true;
}

bool THiveParser::ParseValue(std::string_view line) {
  if (!key_) return Fail("value outside a key");
  THiveValue value;
  std::string_view rest = line;
  if (rest.starts_with('@')) {
    rest.remove_prefix(1);
  } else {
    std::optional<std::string> name = ReadQuoted(rest);
    if (!name) return Fail("bad value name");
    value.name = std::move(*name);
  }
  rest = Trim(rest);
  if (!rest.starts_with('=')) return Fail("'=' missing");
  rest = Trim(rest.substr(1));
  THiveKey& key = hive_.Ensure(*key_);
  if (rest == "-") {
    key.RemoveValue(value.name);
    return true;
  }
  if (!ParseData(rest, value)) return false;
  key.SetValue(std::move(value));
  return true;
}

bool THiveParser::ParseData(std::string_view text, THiveValue& value) {
  if (text.starts_with('"')) {
    std::optional<std::string> s = ReadQuoted(text);
    if (!s || !Trim(text).empty()) return Fail("bad string");
    value.type = REG_SZ;
    value.data.assign(s->begin(), s->end());
    value.data.push_back(0);
    return true;
  }
  if (StartsWithNoCase(text, "dword:")) {
    std::optional<uint32_t> n = ParseHexNumber(text.substr(6), 8);
    if (!n) return Fail("bad dword");
    value.type = REG_DWORD;
    value.data = {uint8_t(*n), uint8_t(*n >> 8), uint8_t(*n >> 16), uint8_t(*n >> 24)};
    return true;
  }
  if (StartsWithNoCase(text, "hex:")) {
    value.type = REG_BINARY;
    return ParseHexBytes(text.substr(4), value.data);
  }
  if (StartsWithNoCase(text, "hex(")) {
    size_t close = text.find("):");
    std::optional<uint32_t> type = close == std::string_view::npos
                                       ? std::nullopt
                                       : ParseHexNumber(text.substr(4, close - 4), 8);
    if (!type) return Fail("bad value type");
    value.type = *type;
    return ParseHexBytes(text.substr(close + 2), value.data);
  }
  return Fail("unknown kind of data");
}

// Comma-separated bytes; a backslash at the end of a line continues the list on the next.
bool THiveParser::ParseHexBytes(std::string_view text, std::vector<uint8_t>& bytes) {
  std::string list;
  text = Trim(text);
  while (text.ends_with('\\')) {
    list += text.substr(0, text.size() - 1);
    if (++line_ == lines_.size()) return Fail("continuation at the end of the file");
    text = Trim(lines_[line_]);
  }
  list += text;
  for (std::string_view rest = list; !rest.empty();) {
    size_t comma = rest.find(',');
    std::optional<uint32_t> byte = ParseHexNumber(Trim(rest.substr(0, comma)), 2);
    if (!byte) return Fail("bad hex byte");
    bytes.push_back(uint8_t(*byte));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
    if (rest.empty()) return Fail("trailing comma");
  }
  return true;
}

// ---- Writing ----

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Whether a REG_SZ reads back byte-exact from quoted text: one terminating NUL, on one line,
// in UTF-8.
bool IsPlainText(const std::vector<uint8_t>& data) {
  if (data.empty() || data.back() != 0) return false;
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size() - 1);
  return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
         IsUtf8(text);
}

void AppendHexBytes(std::string& line, const std::vector<uint8_t>& data) {
  size_t line_start = 0;
  char byte[3];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    line += byte;
    if (i + 1 == data.size()) break;
    line += ',';
    if (line.size() - line_start > kHexWrapColumn) {
      line += "\\\n  ";
      line_start = line.size() - 2;
    }
  }
}

std::string FormatValue(const THiveValue& value) {
  std::string line;
  if (value.name.empty()) {
    line = "@";
  } else {
    AppendQuoted(line, value.name);
  }
  line += '=';
  if (value.type == REG_SZ && IsPlainText(value.data)) {
    AppendQuoted(line, std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                        value.data.size() - 1));
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    uint32_t n = uint32_t(value.data[0]) | uint32_t(value.data[1]) << 8 |
                 uint32_t(value.data[2]) << 16 | uint32_t(value.data[3]) << 24;
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", n);
    line += digits;
  } else if (value.type == REG_BINARY) {
    line += "hex:";
    AppendHexBytes(line, value.data);
  } else {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", unsigned(value.type));
    line += prefix;
    AppendHexBytes(line, value.data);
  }
  return line;
}

THiveKey EmptyKey(std::string name) {
  THiveKey key;
  key.name = std::move(name);
  return key;
}

void FormatKey(const THiveKey& key, const std::string& path, std::string& out) {
  if (key.listed || !key.values.empty()) {
    out += "\n[" + path + "]\n";
    for (const THiveValue& value : key.values) out += FormatValue(value) + "\n";
  }
  for (const THiveKey& sub : key.subkeys) FormatKey(sub, path + "\\" + sub.name, out);
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

THiveKey* THiveKey::FindSubkey(std::string_view key_name) {
  auto it = std::find_if(subkeys.begin(), subkeys.end(),
                         [&](const THiveKey& k) { return NamesEqual(k.name, key_name); });
  return it == subkeys.end() ? nullptr : &*it;
}

const THiveKey* THiveKey::FindSubkey(std::string_view key_name) const {
  return const_cast<THiveKey*>(this)->FindSubkey(key_name);
}

const THiveValue* THiveKey::FindValue(std::string_view value_name) const {
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const THiveValue& v) { return NamesEqual(v.name, value_name); });
  return it == values.end() ? nullptr : &*it;
}

void THiveKey::SetValue(THiveValue value) {
  if (auto* old = const_cast<THiveValue*>(FindValue(value.name))) {
    old->type = value.type;
    old->data = std::move(value.data);
  } else {
    values.push_back(std::move(value));
  }
}

void THiveKey::RemoveValue(std::string_view value_name) {
  std::erase_if(values, [&](const THiveValue& v) { return NamesEqual(v.name, value_name); });
}

std::optional<THivePath> SplitKeyPath(std::string_view path) {
  THivePath names;
  for (;;) {
    size_t end = path.find('\\');
    std::string_view name = path.substr(0, end);
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    names.emplace_back(name);
    if (end == std::string_view::npos) return names;
    path.remove_prefix(end + 1);
  }
}

THive::THive() {
  top_.subkeys.push_back(EmptyKey(std::string(kCurrentUser)));
}

THiveKey* THive::Find(const THivePath& path) {
  THiveKey* key = &top_;
  for (const std::string& name : path) {
    key = key->FindSubkey(name);
    if (!key) return nullptr;
  }
  return key;
}

const THiveKey* THive::Find(const THivePath& path) const {
  return const_cast<THive*>(this)->Find(path);
}

THiveKey& THive::Ensure(const THivePath& path) {
  THiveKey* key = &top_;
  for (const std::string& name : path) {
    THiveKey* sub = key->FindSubkey(name);
    if (!sub) sub = &key->subkeys.emplace_back(EmptyKey(name));
    key = sub;
  }
  return *key;
}

THiveKey& THive::Create(const THivePath& path) {
  THiveKey& created = Ensure(path);
  // A root is there without a section; the keys below it are what a call creates.
  THiveKey* key = top_.FindSubkey(path.front());
  for (size_t i = 1; i < path.size(); ++i) {
    key = key->FindSubkey(path[i]);
    key->listed = true;
  }
  return created;
}

void THive::Remove(const THivePath& path) {
  THiveKey* key = Find(path);
  if (!key) return;
  if (path.size() == 1) {
    *key = EmptyKey(key->name);
    return;
  }
  std::vector<THiveKey>& siblings = Find(THivePath(path.begin(), path.end() - 1))->subkeys;
  siblings.erase(siblings.begin() + (key - siblings.data()));
}

std::optional<THive> ParseHive(std::string_view bytes, std::string* error) {
  if (bytes.empty()) return THive();
  std::optional<std::string> text = DecodeText(bytes);
  if (!text) {
    if (error) *error = "broken UTF-16 text";
    return std::nullopt;
  }
  return THiveParser(*text).Parse(error);
}

std::string FormatHive(const THive& hive) {
  std::string out(kHeader5);
  out += '\n';
  for (const THiveKey& root : hive.Roots()) FormatKey(root, root.name, out);
  return out;
}

}  // namespace forms
