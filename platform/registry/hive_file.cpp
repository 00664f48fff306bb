// The .reg text of the hive file: reading it as the registry editor does, writing it back as
// it was.
#include "platform/registry/hive_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/registry/hive_text.h"

namespace forms {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
// The end-of-file mark old editors leave.
constexpr char kCtrlZ = '\x1A';
// Where the writer breaks long hex lines, as the registry editor does, so lines stay readable.
constexpr size_t kHexWrapColumn = 76;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && NamesEqual(s.substr(0, prefix.size()), prefix);
}

// The blanks a line may start or end with: spaces, tabs, carriage returns (CR CR LF, or a CR
// before a trailing space) and non-breaking spaces in UTF-8; in front also the ANSI one, a
// single byte that at the end could be the last of a character.
std::string_view Trim(std::string_view s) {
  for (;;) {
    if (s.starts_with("\xC2\xA0")) {
      s.remove_prefix(2);
    } else if (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\r' || s[0] == '\xA0')) {
      s.remove_prefix(1);
    } else {
      break;
    }
  }
  for (;;) {
    if (s.ends_with("\xC2\xA0")) {
      s.remove_suffix(2);
    } else if (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
      s.remove_suffix(1);
    } else {
      break;
    }
  }
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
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

// The text before a "; comment", and the comment itself.
std::pair<std::string_view, std::string_view> SplitRemark(std::string_view s) {
  size_t semicolon = s.find(';');
  if (semicolon == std::string_view::npos) return {s, {}};
  return {Trim(s.substr(0, semicolon)), s.substr(semicolon)};
}

struct TDecoded {
  std::string text;  // UTF-8, or the file's bytes, without a byte-order mark
  THiveFormat::TEncoding encoding;
};

std::optional<TDecoded> DecodeText(std::string_view bytes) {
  using TEncoding = THiveFormat::TEncoding;
  if (bytes.starts_with(kUtf16Mark)) {
    std::optional<std::string> text = Utf16LeToUtf8(bytes.substr(kUtf16Mark.size()));
    if (!text) return std::nullopt;
    return TDecoded{std::move(*text), TEncoding::kUtf16Le};
  }
  if (bytes.starts_with(kUtf8Mark)) {
    return TDecoded{std::string(bytes.substr(kUtf8Mark.size())), TEncoding::kUtf8WithMark};
  }
  return TDecoded{std::string(bytes), TEncoding::kUtf8};
}

// Lines without their ends; a line may end in LF, CRLF or CR CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (line.ends_with('\r')) line.remove_suffix(1);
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
  explicit THiveParser(std::string_view text) {
    while (text.ends_with(kCtrlZ)) text.remove_suffix(1);
    size_t first_end = text.find('\n');
    hive_.format.crlf =
        first_end != std::string_view::npos && first_end > 0 && text[first_end - 1] == '\r';
    lines_ = SplitLines(text);
  }
  std::optional<THive> Parse(std::string* error);

 private:
  bool Fail(const std::string& what);
  bool ParseHeader();
  bool ParseLine(std::string_view line);
  bool ParseSection(std::string_view inner);
  bool ParseValue(std::string_view line);
  bool ParseData(std::string_view text, THiveValue& value);
  bool ParseHexBytes(std::string_view text, THiveValue& value);
  // The comments read since the last value go to the section they stand in.
  void KeepComments();
  // Those read since the last blank line, which stand right above the header being read.
  std::vector<std::string> TakeHeading();

  std::vector<std::string_view> lines_;
  size_t line_ = 0;  // index of the line being read
  THive hive_;
  THiveKey* key_ = nullptr;               // the section that values belong to
  std::optional<THivePath> comment_key_;  // the last section of a key, for its closing comments
  std::vector<std::string> comments_;     // read, not yet given to a value or a key
  size_t before_blank_ = 0;               // how many of them came before the last blank line
  std::string error_;
};

std::optional<THive> THiveParser::Parse(std::string* error) {
  bool ok = ParseHeader();
  for (++line_; ok && line_ < lines_.size(); ++line_) ok = ParseLine(Trim(lines_[line_]));
  if (ok) {
    KeepComments();
    return std::move(hive_);
  }
  if (error) *error = error_;
  return std::nullopt;
}

bool THiveParser::Fail(const std::string& what) {
  error_ = "line " + std::to_string(line_ + 1) + ": " + what;
  return false;
}

bool THiveParser::ParseHeader() {
  while (line_ < lines_.size() && Trim(lines_[line_]).empty()) ++line_;
  if (line_ == lines_.size()) return Fail("no header");
  std::string_view header = Trim(lines_[line_]);
  if (NamesEqual(header, kHeader4)) {
    hive_.format.regedit4 = true;
    return true;
  }
  return NamesEqual(header, kHeader5) || Fail("not a registry file");
}

bool THiveParser::ParseLine(std::string_view line) {
  if (line.empty() || line.find_first_not_of(kCtrlZ) == std::string_view::npos) {
    before_blank_ = comments_.size();
    return true;
  }
  if (line.starts_with(';')) {
    comments_.emplace_back(line);
    return true;
  }
  if (line.starts_with('[')) {
    if (!line.ends_with(']')) return Fail("unterminated key name");
    return ParseSection(line.substr(1, line.size() - 2));
  }
  if (line.starts_with('"') || line.starts_with('@')) return ParseValue(line);
  return Fail("neither a key nor a value");
}

void THiveParser::KeepComments() {
  if (comments_.empty()) return;
  THiveKey* owner = comment_key_ ? hive_.Find(*comment_key_) : nullptr;
  if (owner) owner->listed = true;  // a root that a removal emptied keeps them in a section
  std::vector<std::string>& kept = owner ? owner->comments : hive_.comments;
  kept.insert(kept.end(), std::make_move_iterator(comments_.begin()),
              std::make_move_iterator(comments_.end()));
  comments_.clear();
  before_blank_ = 0;
}

std::vector<std::string> THiveParser::TakeHeading() {
  std::vector<std::string> heading(std::make_move_iterator(comments_.begin() + before_blank_),
                                   std::make_move_iterator(comments_.end()));
  comments_.resize(before_blank_);
  return heading;
}

bool THiveParser::ParseSection(std::string_view inner) {
  bool removal = inner.starts_with('-');
  if (removal) inner.remove_prefix(1);
  if (size_t(std::count(inner.begin(), inner.end(), '\\')) >= kMaxKeyDepth) {
    return Fail("key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
  }
  std::optional<THivePath> path = SplitKeyPath(inner);
  if (!path || !StartsWithNoCase(path->front(), "HKEY_")) return Fail("bad key name");
  // A removal has no section to head: what stands above it stays with the section before.
  std::vector<std::string> heading = removal ? std::vector<std::string>() : TakeHeading();
  KeepComments();
  key_ = nullptr;
  if (removal) {
    // An import instruction; applying it keeps the file's meaning.
    hive_.Remove(*path);
    return true;
  }
  key_ = &hive_.Ensure(*path);
  key_->listed = true;
  key_->heading.insert(key_->heading.end(), std::make_move_iterator(heading.begin()),
                       std::make_move_iterator(heading.end()));
  comment_key_ = std::move(path);
  return true;
}

bool THiveParser::ParseValue(std::string_view line) {
  if (!key_) return Fail("value outside a key");
  const size_t first_line = line_;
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
  if (SplitRemark(rest).first == "-") {
    key_->RemoveValue(value.name);
    return true;
  }
  if (!ParseData(rest, value)) return false;
  for (size_t i = first_line; i <= line_; ++i) {
    if (i > first_line) value.source += '\n';
    value.source += lines_[i];
  }
  value.comments = std::exchange(comments_, {});
  before_blank_ = 0;
  key_->SetValue(std::move(value));
  return true;
}

bool THiveParser::ParseData(std::string_view text, THiveValue& value) {
  if (text.starts_with('"')) {
    std::optional<std::string> s = ReadQuoted(text);
    text = Trim(text);
    if (!s || (!text.empty() && !text.starts_with(';'))) return Fail("bad string");
    value.type = REG_SZ;
    value.data.assign(s->begin(), s->end());
    value.data.push_back(0);
    value.remark = text;
    return true;
  }
  if (StartsWithNoCase(text, "dword:")) {
    auto [digits, remark] = SplitRemark(text.substr(6));
    std::optional<uint32_t> n = ParseHexNumber(digits, 8);
    if (!n) return Fail("bad dword");
    value.type = REG_DWORD;
    value.data = {uint8_t(*n), uint8_t(*n >> 8), uint8_t(*n >> 16), uint8_t(*n >> 24)};
    value.remark = remark;
    return true;
  }
  if (StartsWithNoCase(text, "hex:")) {
    value.type = REG_BINARY;
    return ParseHexBytes(text.substr(4), value);
  }
  if (StartsWithNoCase(text, "hex(")) {
    size_t close = text.find("):");
    std::optional<uint32_t> type = close == std::string_view::npos
                                       ? std::nullopt
                                       : ParseHexNumber(text.substr(4, close - 4), 8);
    if (!type) return Fail("bad value type");
    value.type = *type;
    return ParseHexBytes(text.substr(close + 2), value);
  }
  return Fail("unknown kind of data");
}

// Comma-separated bytes; a backslash at the end of a line continues the list on the next,
// unless a "; comment" holds it.
bool THiveParser::ParseHexBytes(std::string_view text, THiveValue& value) {
  std::string list;
  for (;;) {
    auto [bytes, remark] = SplitRemark(Trim(text));
    if (!remark.empty() || !bytes.ends_with('\\')) {
      list += bytes;
      value.remark = remark;
      break;
    }
    list += bytes.substr(0, bytes.size() - 1);
    if (++line_ == lines_.size()) return Fail("continuation at the end of the file");
    text = lines_[line_];
  }
  for (std::string_view rest = list; !rest.empty();) {
    size_t comma = rest.find(',');
    std::optional<uint32_t> byte = ParseHexNumber(Trim(rest.substr(0, comma)), 2);
    if (!byte) return Fail("bad hex byte");
    value.data.push_back(uint8_t(*byte));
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
// and in the file's encoding (any bytes for the ANSI of REGEDIT4, else UTF-8).
bool IsPlainText(const std::vector<uint8_t>& data, const THiveFormat& format) {
  if (data.empty() || data.back() != 0) return false;
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size() - 1);
  return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
         (format.regedit4 || IsUtf8(text));
}

void AppendHexBytes(std::string& out, const std::vector<uint8_t>& data) {
  size_t line_start = out.rfind('\n') + 1;  // 0 when there is none
  char byte[3];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    out += byte;
    if (i + 1 == data.size()) break;
    out += ',';
    if (out.size() - line_start > kHexWrapColumn) {
      out += "\\\n  ";
      line_start = out.size() - 2;
    }
  }
}

void AppendValue(std::string& out, const THiveValue& value, const THiveFormat& format) {
  for (const std::string& comment : value.comments) out += comment + "\n";
  if (!value.source.empty()) {
    out += value.source + "\n";
    return;
  }
  if (value.name.empty()) {
    out += "@";
  } else {
    AppendQuoted(out, value.name);
  }
  out += '=';
  if (value.type == REG_SZ && IsPlainText(value.data, format)) {
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                       value.data.size() - 1));
  } else if (value.type == REG_DWORD && value.data.size() == 4) {
    uint32_t n = uint32_t(value.data[0]) | uint32_t(value.data[1]) << 8 |
                 uint32_t(value.data[2]) << 16 | uint32_t(value.data[3]) << 24;
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", n);
    out += digits;
  } else if (value.type == REG_BINARY) {
    out += "hex:";
    AppendHexBytes(out, value.data);
  } else {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "hex(%x):", unsigned(value.type));
    out += prefix;
    AppendHexBytes(out, value.data);
  }
  if (!value.remark.empty()) out += " " + value.remark;
  out += '\n';
}

void AppendSection(std::string& out, const THiveKey& key, const std::string& path,
                   const THiveFormat& format) {
  if (!key.listed && key.Values().empty() && key.comments.empty() && key.heading.empty()) return;
  out += '\n';
  for (const std::string& comment : key.heading) out += comment + "\n";
  out += "[" + path + "]\n";
  for (const THiveValue& value : key.Values()) AppendValue(out, value, format);
  for (const std::string& comment : key.comments) out += comment + "\n";
}

// Every key below `root`, parents first. Iterative, with one path string cut back and
// extended as it goes, since keys may nest deep.
void AppendTree(std::string& out, const THiveKey& root, const THiveFormat& format) {
  struct TLevel {
    const THiveKey* key;
    TNamedList<THiveKey>::const_iterator next;
    size_t path_size;
  };
  std::string path = root.name;
  AppendSection(out, root, path, format);
  std::vector<TLevel> levels = {{&root, root.Subkeys().begin(), path.size()}};
  while (!levels.empty()) {
    TLevel& level = levels.back();
    if (level.next == level.key->Subkeys().end()) {
      levels.pop_back();
      continue;
    }
    const THiveKey& sub = *level.next++;
    path.resize(level.path_size);
    path += '\\';
    path += sub.name;
    AppendSection(out, sub, path, format);
    levels.push_back({&sub, sub.Subkeys().begin(), path.size()});
  }
}

std::string WithLineEnds(const std::string& text, bool crlf) {
  if (!crlf) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<THive> ParseHive(std::string_view bytes, std::string* error) {
  if (bytes.empty()) return THive();
  std::optional<TDecoded> decoded = DecodeText(bytes);
  if (!decoded) {
    if (error) *error = "broken UTF-16 text";
    return std::nullopt;
  }
  std::optional<THive> hive = THiveParser(decoded->text).Parse(error);
  if (hive) hive->format.encoding = decoded->encoding;
  return hive;
}

std::string FormatHive(const THive& hive) {
  using TEncoding = THiveFormat::TEncoding;
  const THiveFormat& format = hive.format;
  std::string text(format.regedit4 ? kHeader4 : kHeader5);
  text += '\n';
  for (const std::string& comment : hive.comments) text += comment + "\n";
  for (const THiveKey& root : hive.Roots()) AppendTree(text, root, format);
  text = WithLineEnds(text, format.crlf);
  if (format.encoding == TEncoding::kUtf16Le) {
    // Names set through the calls may not be UTF-8; such a hive is written as UTF-8.
    if (std::optional<std::string> wide = Utf8ToUtf16Le(text)) {
      return std::string(kUtf16Mark) + *wide;
    }
  }
  if (format.encoding == TEncoding::kUtf8WithMark) return std::string(kUtf8Mark) + text;
  return text;
}

}  // namespace forms
