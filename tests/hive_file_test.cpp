// The .reg text of the hive file: what the writer makes, and what the reader accepts.
#include "platform/registry/hive_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forms {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s, bool with_nul = true) {
  Bytes b(s.begin(), s.end());
  if (with_nul) b.push_back(0);
  return b;
}

const THivePath kProduct = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};

THive OneValue(const THiveValue& value) {
  THive hive;
  hive.Create(kProduct).SetValue(value);
  return hive;
}

struct TypeCase {
  const char* label;
  THiveValue value;
  std::string line;  // as the writer must put it
};

class ValueRoundTrip : public testing::TestWithParam<TypeCase> {};

TEST_P(ValueRoundTrip, WritesTheUsualFormAndReadsBackTheSameBytes) {
  const THive hive = OneValue(GetParam().value);
  const std::string text = FormatHive(hive);
  EXPECT_NE(text.find("\n" + GetParam().line + "\n"), std::string::npos) << text;
  std::string error;
  std::optional<THive> back = ParseHive(text, &error);
  ASSERT_TRUE(back) << error << "\n" << text;
  EXPECT_EQ(*back, hive);
}

const Bytes kLong = [] {
  Bytes b;
  for (int i = 0; i < 100; ++i) b.push_back(uint8_t(i * 7));
  return b;
}();

const TypeCase kTypeCases[] = {
    {"Dword", {"LED Color", REG_DWORD, {0xff, 0xff, 0, 0}}, R"("LED Color"=dword:0000ffff)"},
    {"DwordHighBit", {"Back", REG_DWORD, {0x15, 0, 0, 0x80}}, R"("Back"=dword:80000015)"},
    {"ShortDword", {"d", REG_DWORD, {1, 2, 3}}, R"("d"=hex(4):01,02,03)"},
    {"String", {"s", REG_SZ, Text("text")}, R"("s"="text")"},
    {"EmptyString", {"s", REG_SZ, Text("")}, R"("s"="")"},
    {"Utf8String", {"s", REG_SZ, Text("Grüße 𝄞")}, R"("s"="Grüße 𝄞")"},
    {"Escapes", {R"(a\b"c)", REG_SZ, Text(R"(C:\dir\"q")")}, R"("a\\b\"c"="C:\\dir\\\"q\"")"},
    {"DefaultValue", {"", REG_SZ, Text("x")}, R"(@="x")"},
    {"StringWithoutNul", {"s", REG_SZ, Text("ab", false)}, R"("s"=hex(1):61,62)"},
    {"StringWithLineBreak", {"s", REG_SZ, Text("a\nb")}, R"("s"=hex(1):61,0a,62,00)"},
    {"StringWithInnerNul", {"s", REG_SZ, {'a', 0, 'b', 0}}, R"("s"=hex(1):61,00,62,00)"},
    {"StringNotUtf8", {"s", REG_SZ, {0xe9, 0}}, R"("s"=hex(1):e9,00)"},
    {"ExpandString", {"e", REG_EXPAND_SZ, Text("%P%")}, R"("e"=hex(2):25,50,25,00)"},
    {"Binary", {"b", REG_BINARY, {0x00, 0xff, 0x10}}, R"("b"=hex:00,ff,10)"},
    {"EmptyBinary", {"b", REG_BINARY, {}}, R"("b"=hex:)"},
    {"MultiString", {"m", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}}, R"("m"=hex(7):61,00,62,00,00)"},
    {"Qword", {"q", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}}, R"("q"=hex(b):01,02,03,04,05,06,07,08)"},
    {"None", {"n", REG_NONE, {}}, R"("n"=hex(0):)"},
    {"UnknownType", {"u", 0x12345, {9}}, R"("u"=hex(12345):09)"},
    {"LongBinaryIsContinued",
     {"long", REG_BINARY, kLong},
     R"("long"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,93,\)"},
};

INSTANTIATE_TEST_SUITE_P(EveryType, ValueRoundTrip, testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(HiveFile, LongHexLinesStayWithinEightyColumns) {
  const std::string text = FormatHive(OneValue({"long", REG_BINARY, kLong}));
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
  }
}

TEST(HiveFile, WritesHeaderAndEveryKeyIncludingEmptyOnes) {
  THive hive;
  hive.Create({"HKEY_CURRENT_USER", "Software", "Empty"});
  hive.Create(kProduct).SetValue({"Top", REG_DWORD, {100, 0, 0, 0}});
  EXPECT_EQ(FormatHive(hive),
            "Windows Registry Editor Version 5.00\n"
            "\n[HKEY_CURRENT_USER\\Software]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Empty]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Brevantis]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n"
            "\"Top\"=dword:00000064\n");
}

// The same content as the registry editor exports it, and as hand edits leave it.
const char kExport[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "; exported by hand\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\n"
    "@=\"Grüße 𝄞\"\n"
    "\"Count\"=dword:0000002A\n"
    "  \"Blob\" = hex:01,02,\\\n"
    "    03,04\n"
    "\"Path\"=hex(2):25,00,50,00,00,00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Other\\Empty]\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Kept]\n"
    "\"x\"=DWORD:1\n";

THive ExpectedExport() {
  THive hive;
  hive.comments = {"; exported by hand"};
  THiveKey& other = hive.Ensure({"HKEY_CURRENT_USER", "Software", "Other"});
  other.listed = true;
  other.SetValue({"", REG_SZ, Text("Grüße 𝄞")});
  other.SetValue({"Count", REG_DWORD, {42, 0, 0, 0}});
  other.SetValue({"Blob", REG_BINARY, {1, 2, 3, 4}});
  other.SetValue({"Path", REG_EXPAND_SZ, {0x25, 0, 0x50, 0, 0, 0}});
  hive.Ensure({"HKEY_CURRENT_USER", "Software", "Other", "Empty"}).listed = true;
  THiveKey& kept = hive.Ensure({"HKEY_LOCAL_MACHINE", "Software", "Kept"});
  kept.listed = true;
  kept.SetValue({"x", REG_DWORD, {1, 0, 0, 0}});
  return hive;
}

std::string Replace(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
    s.replace(at, from.size(), to);
  }
  return s;
}

std::string Utf16Le(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (uint8_t(utf8[i + k]) & 0x3F);
    i += n;
    auto unit = [&](uint32_t u) {
      out += char(u & 0xFF);
      out += char(u >> 8);
    };
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

TEST(HiveFile, ReadsEveryEncodingAndLineEnd) {
  const std::string lf = kExport;
  const std::string crlf = Replace(lf, "\n", "\r\n");
  const struct {
    const char* label;
    std::string bytes;
  } inputs[] = {
      {"LF", lf},
      {"CRLF", crlf},
      {"UTF-8 mark", "\xEF\xBB\xBF" + crlf},
      {"UTF-16LE", Utf16Le(crlf)},
      {"REGEDIT4", Replace(lf, "Windows Registry Editor Version 5.00", "REGEDIT4")},
  };
  for (const auto& input : inputs) {
    std::string error;
    std::optional<THive> hive = ParseHive(input.bytes, &error);
    ASSERT_TRUE(hive) << input.label << ": " << error;
    EXPECT_EQ(*hive, ExpectedExport()) << input.label;
  }
}

TEST(HiveFile, WhatIsReadIsWrittenBackUnchanged) {
  const THive hive = ExpectedExport();
  std::optional<THive> back = ParseHive(FormatHive(hive));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, hive);
}

TEST(HiveFile, AppliesImportInstructionsAndMergesRepeatedKeys) {
  std::optional<THive> hive = ParseHive(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n\"y\"=dword:2\n"
      "[HKEY_CURRENT_USER\\A\\Gone]\n\"z\"=dword:3\n"
      "[-HKEY_CURRENT_USER\\A\\Gone]\n"
      "[hkey_current_user\\a]\n\"Y\"=-\n\"x\"=dword:9\n");
  ASSERT_TRUE(hive);
  THive expected;
  THiveKey& a = expected.Ensure({"HKEY_CURRENT_USER", "A"});
  a.listed = true;
  a.SetValue({"x", REG_DWORD, {9, 0, 0, 0}});
  EXPECT_EQ(*hive, expected);
}

TEST(HiveFile, EmptyFileIsAnEmptyHive) {
  std::optional<THive> hive = ParseHive("");
  ASSERT_TRUE(hive);
  EXPECT_EQ(*hive, THive());
}

TEST(HiveFile, RefusesWhatItCannotParse) {
  const std::string header = "Windows Registry Editor Version 5.00\n";
  const std::string key = header + "[HKEY_CURRENT_USER\\A]\n";
  const struct {
    const char* label;
    std::string bytes;
  } damaged[] = {
      {"no header", "[HKEY_CURRENT_USER\\A]\n"},
      {"binary junk", std::string("\x00\x01\x02garbage", 10)},
      {"value outside a key", header + "\"x\"=dword:1\n"},
      {"unknown line", key + "x=1\n"},
      {"unterminated key", header + "[HKEY_CURRENT_USER\\A\n"},
      {"key without a root", header + "[Software\\A]\n"},
      {"empty key name", header + "[HKEY_CURRENT_USER\\\\A]\n"},
      {"unterminated string", key + "\"x\"=\"abc\n"},
      {"unknown escape", key + "\"x\"=\"a\\nb\"\n"},
      {"text after a string", key + "\"x\"=\"a\" b\n"},
      {"missing =", key + "\"x\" dword:1\n"},
      {"dword too long", key + "\"x\"=dword:123456789\n"},
      {"dword not hex", key + "\"x\"=dword:12g4\n"},
      {"bad hex byte", key + "\"x\"=hex:01,2x\n"},
      {"hex byte too long", key + "\"x\"=hex:123\n"},
      {"trailing comma", key + "\"x\"=hex:01,\n"},
      {"bad type", key + "\"x\"=hex(zz):01\n"},
      {"continuation at the end", key + "\"x\"=hex:01,\\\n"},
      {"unknown data", key + "\"x\"=word:1\n"},
      {"odd UTF-16", Utf16Le(header) + "A"},
      {"lone surrogate", Utf16Le(header) + std::string("\x00\xD8", 2)},
  };
  for (const auto& input : damaged) {
    std::string error;
    EXPECT_FALSE(ParseHive(input.bytes, &error)) << input.label;
    EXPECT_FALSE(error.empty()) << input.label;
  }
}

TEST(HiveFile, ErrorNamesTheLine) {
  std::string error;
  ASSERT_FALSE(ParseHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:zz\n", &error));
  EXPECT_EQ(error, "line 4: bad hex byte");
}

}  // namespace
}  // namespace forms
