// The .reg text of the hive file: what the writer makes, and what the reader accepts.
#include "platform/registry/hive_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/hive_print.h"

namespace forms {
namespace {

using Bytes = std::vector<uint8_t>;

// The stored form of a string value: its bytes, closed by one NUL unless with_nul is false.
// Text("ab", false) gives 61,62, which the writer cannot put in quotes, since a quoted string
// reads back with a NUL added.
Bytes Text(std::string_view s, bool with_nul = true) {
  Bytes b(s.begin(), s.end());
  if (with_nul) b.push_back(0);
  return b;
}

const THivePath kProduct = {"HKEY_CURRENT_USER", "Software", "Brevantis", "Quorvel"};

// A hive whose one value sits in the product's key, so that a failed comparison or a wrong line
// can only come from that value.
THive OneValue(const THiveValue& value) {
  THive hive;
  hive.Create(kProduct).SetValue(value);
  return hive;
}

// One value and the line the writer must make of it. For data that runs over several lines, `line`
// is the first of them, with its closing backslash.
struct TypeCase {
  const char* label;
  THiveValue value;
  std::string line;  // as the writer must put it
};

class ValueRoundTrip : public testing::TestWithParam<TypeCase> {};

// The line is looked for between two line breaks, so it must be the whole line and not just a part
// of one. The text is then parsed again and the hives compared, which catches a form that looks
// right but reads back as other bytes or another type.
TEST_P(ValueRoundTrip, WritesTheUsualFormAndReadsBackTheSameBytes) {
  const THive hive = OneValue(GetParam().value);
  const std::string text = FormatHive(hive);
  EXPECT_NE(text.find("\n" + GetParam().line + "\n"), std::string::npos) << text;
  std::string error;
  std::optional<THive> back = ParseHive(text, &error);
  ASSERT_TRUE(back) << error << "\n" << text;
  EXPECT_EQ(*back, hive);
}

// A hundred bytes take about three hundred characters as hex, so the list must be continued over
// several lines. The values wrap at 256: i = 37 gives 259, stored as 03.
const Bytes kLong = [] {
  Bytes b;
  for (int i = 0; i < 100; ++i) b.push_back(uint8_t(i * 7));
  return b;
}();

// Data is little-endian, so 15,00,00,80 is dword:80000015, and a dword that is not four bytes long
// falls back to hex(4). A string is quoted only if it is valid UTF-8 without line breaks and its
// one NUL is the last byte; otherwise it becomes hex(1). The number in hex(...) is the type itself
// in hex, as in hex(12345). The long binary breaks after 22 bytes: 11 characters of name and
// "hex:", 66 of bytes and commas and the backslash make 78, and one more byte would make 81.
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
    // Sequences a UTF-8 reader must refuse, so quoted text would not read back the same bytes.
    {"StringOverlongUtf8", {"s", REG_SZ, {0xe0, 0x80, 0xaf, 0}}, R"("s"=hex(1):e0,80,af,00)"},
    {"StringSurrogateInUtf8", {"s", REG_SZ, {0xed, 0xa0, 0x80, 0}}, R"("s"=hex(1):ed,a0,80,00)"},
    {"StringPastUnicode",
     {"s", REG_SZ, {0xf4, 0x90, 0x80, 0x80, 0}},
     R"("s"=hex(1):f4,90,80,80,00)"},
    {"StringCutShortUtf8", {"s", REG_SZ, {'a', 0xe2, 0x82, 0}}, R"("s"=hex(1):61,e2,82,00)"},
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

// The label becomes part of the test's name, so labels in this table must be unique and hold only
// letters, digits and underscores. Labels in the other tables are only printed in messages and may
// hold blanks.
INSTANTIATE_TEST_SUITE_P(EveryType, ValueRoundTrip, testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Covers the continuation lines too, of which the table above checks only the first. The line
// break itself does not count towards the 80.
TEST(HiveFile, LongHexLinesStayWithinEightyColumns) {
  const std::string text = FormatHive(OneValue({"long", REG_BINARY, kLong}));
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
  }
}

// Create lists each key on the way down, so Software and Brevantis get headers of their own
// although nobody set a value in them. The root is not written alone. The value 100 comes out as
// 00000064.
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

// The tree that kExport must read as. Ensure makes the parents without listing them, and `listed`
// is set by hand just for the keys that have a header in the text; Software has none, so it stays
// unlisted. The hex(2) bytes are expected as they stand, and "Blob" joins both of its lines.
THive ExpectedExport() {
  THive hive;
  THiveKey& other = hive.Ensure({"HKEY_CURRENT_USER", "Software", "Other"});
  other.listed = true;
  other.heading = {"; exported by hand"};  // right above the key's header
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

// Replaces each occurrence. The search goes on behind the inserted text; otherwise turning "\n"
// into "\r\n" would find the same line break again and never end. `from` must not be empty. If it
// does not occur, the text comes back unchanged without a word, so a case built on a misspelt
// `from` would test the plain text.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Turns UTF-8 into UTF-16LE with its mark, FF FE, in front. The input must be valid UTF-8: the
// lead byte alone decides how many bytes are taken, and the following ones are not checked.
std::string Utf16Le(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    uint8_t c = uint8_t(utf8[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 1F for two bytes, 0F for three, 07 for
    // four. For ü, C3 BC, that is 3, then 3 << 6 | 3C = FC.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = cp << 6 | (uint8_t(utf8[i + k]) & 0x3F);
    i += n;
    auto unit = [&](uint32_t u) {
      out += char(u & 0xFF);
      out += char(u >> 8);
    };
    // Code points past FFFF need two units. 𝄞 is 1D11E; less 10000 that is D11E, whose upper part
    // 34 gives D834 and whose lower ten bits 11E give DD1E, so the bytes are 34 D8 1E DD.
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

// All the inputs must equal one and the same tree, so comparing hives says nothing about header,
// encoding or line ends. KeepsTheFormOfTheFileItRead checks those by comparing the written text.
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

// This hive is built in memory and has no source text to repeat, so the writer's own form of the
// values, the heading and the unlisted parents must survive the trip.
TEST(HiveFile, WhatIsReadIsWrittenBackUnchanged) {
  const THive hive = ExpectedExport();
  std::optional<THive> back = ParseHive(FormatHive(hive));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, hive);
}

// The lines take effect in file order. Gone is made and then removed with its value; the last
// header names A again in other case and so reopens the same key, where "Y"=- removes "y" and x
// changes from 1 to 9. What remains is A with x = 9.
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

// No bytes at all is a valid, empty hive, while any text without a header is refused, as the first
// case of the next test shows. Start-up on an empty settings file relies on this: it shows no box
// and sets nothing aside.
TEST(HiveFile, EmptyFileIsAnEmptyHive) {
  std::optional<THive> hive = ParseHive("");
  ASSERT_TRUE(hive);
  EXPECT_EQ(*hive, THive());
}

TEST(HiveFile, RefusesWhatItCannotParse) {
  const std::string header = "Windows Registry Editor Version 5.00\n";
  // The cases start from this sound text and add one bad piece, so that each is refused for that
  // piece alone.
  const std::string key = header + "[HKEY_CURRENT_USER\\A]\n";
  // The explicit length of 10 keeps the junk from ending at its leading NUL. "odd UTF-16" adds a
  // single byte, half a unit; "lone surrogate" ends with the unit D800 and no low half after it.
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
    // The reason must not be empty, because start-up quotes it to the user when it sets a damaged
    // file aside.
    EXPECT_FALSE(error.empty()) << input.label;
  }
}

TEST(HiveFile, ErrorNamesTheLine) {
  std::string error;
  ASSERT_FALSE(ParseHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:zz\n", &error));
  EXPECT_EQ(error, "line 4: bad hex byte");
}

// Hand edits that the registry editor reads: each reads as the file it was made from.
TEST(HiveFile, ReadsHandEditsAsTheRegistryEditorDoes) {
  // The edits are made by replacing exact pieces of kExport. If that text changes, the pieces here
  // must change with it, or an edit silently turns into the plain file and its case proves
  // nothing.
  const std::string plain = kExport;
  const std::string header = "Windows Registry Editor Version 5.00";
  // Non-breaking spaces count as blanks both as the UTF-8 pair C2 A0 and as the bare byte A0. The
  // literal is split before "03,04" because a hex escape takes in all the hex digits that follow
  // it, and \xA003 would be one character that does not fit.
  const struct {
    const char* label;
    std::string bytes;
  } edits[] = {
      {"blank lines before the header", "\n  \r\n" + plain},
      {"header in lower case", Replace(plain, header, "windows registry editor version 5.00")},
      {"REGEDIT4 in lower case", Replace(plain, header, "regedit4")},
      {"CR CR LF", Replace(plain, "\n", "\r\r\n")},
      {"Ctrl-Z at the end", plain + "\x1A"},
      {"Ctrl-Z on a line of its own", Replace(plain, "\n", "\r\n") + "\x1A\r\n"},
      {"tabs", Replace(Replace(plain, "  \"Blob\" = hex:01,02", "\t\"Blob\"\t=\thex:01,\t02"),
                       "    03,04", "\t03 ,04\t")},
      {"non-breaking spaces",
       Replace(Replace(plain, "  \"Blob\" = ", "\xC2\xA0\"Blob\"\xC2\xA0=\xC2\xA0"), "    03,04",
               "\xA0\xA0"
               "03,04\xC2\xA0")},
  };
  for (const auto& edit : edits) {
    std::string error;
    std::optional<THive> hive = ParseHive(edit.bytes, &error);
    ASSERT_TRUE(hive) << edit.label << ": " << error;
    EXPECT_EQ(*hive, ExpectedExport()) << edit.label;
  }
}

// Comment lines stay in the key they stand in, a comment after a value stays on its line.
const char kCommented[] =
    "Windows Registry Editor Version 5.00\n"
    "; my settings\n"
    "\n[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n"
    "; where the clock stands\n"
    "\"Top\"=dword:00000010 ; pixels\n"
    "\"Left\"=dword:00000020\n"
    "\"Blob\"=hex:01,02 ; two bytes\n"
    "; the colours are left as they come\n"
    "\n[HKEY_CURRENT_USER\\Software\\Other]\n"
    "\"Name\"=\"a;b\" ; not part of the string\n";

// Data is checked before text: the remarks must not leak into "Top" or "Blob", and the semicolon
// inside the quotes of "Name" belongs to the string. After that the whole file must come back as
// it was.
TEST(HiveFile, WritesBackAHandEditedFileAsItWas) {
  std::optional<THive> hive = ParseHive(kCommented);
  ASSERT_TRUE(hive);
  const THiveKey* product = hive->Find(kProduct);
  ASSERT_TRUE(product);
  EXPECT_EQ(product->FindValue("Top")->data, (Bytes{0x10, 0, 0, 0}));
  EXPECT_EQ(product->FindValue("Blob")->data, (Bytes{1, 2}));
  EXPECT_EQ(hive->Find({"HKEY_CURRENT_USER", "Software", "Other"})->FindValue("Name")->data,
            Text("a;b"));
  EXPECT_EQ(FormatHive(*hive), kCommented);

  // A value set again keeps its comments.
  hive->Find(kProduct)->SetValue({"Top", REG_DWORD, {0x63, 0, 0, 0}});
  EXPECT_EQ(FormatHive(*hive), Replace(kCommented, "dword:00000010", "dword:00000063"));
}

// Another program's file, as it wrote it: comments right above a key's header, and values
// whose text this writer would put otherwise (a NUL inside quotes, bytes that are no UTF-8,
// upper-case hex, blanks, a hex list broken where its writer chose).
const char kOthersText[] =
    "Windows Registry Editor Version 5.00\n"
    "\n[HKEY_CURRENT_USER\\Software\\Brevantis\\Quorvel]\n"
    "\"Top\"=dword:00000010\n"
    "; the end of my settings\n"
    "\n; my own notes\n"
    "; two lines of them\n"
    "[HKEY_CURRENT_USER\\Software\\Other]\n"
    "\"Keep\"=\"m\0e\"\n"
    "\"Bytes\"=\"m\xFF\xFE\xC3\x65\"\n"
    "  \"Count\" = DWORD:2A ; upper case\n"
    "\"Blob\"=hex:01,02,\\\n"
    "\t03\n"
    "\n; above the last key\n"
    "[HKEY_CURRENT_USER\\Software\\Last]\n";
// The length is given because the literal holds a NUL: without it the string would stop inside the
// value "Keep". Minus one drops the terminator the compiler adds.
const std::string kOthersFile(kOthersText, sizeof kOthersText - 1);  // with its NUL

// What the program does not change is written back byte for byte, in every encoding, when it
// changes a value beside it.
TEST(HiveFile, WhatTheProgramDoesNotChangeStaysAsTheUserWroteIt) {
  const std::string utf8 = kOthersFile;
  const std::string crlf = Replace(utf8, "\n", "\r\n");
  // FF FE C3 65 is not UTF-8 and has no UTF-16 form, so the UTF-16 file carries é in its place.
  // The NUL inside "Keep" stays, as a unit of its own.
  const std::string valid = Replace(crlf, "m\xFF\xFE\xC3\x65", "m\xC3\xA9");  // UTF-16 holds text
  const struct {
    const char* label;
    std::string bytes;
  } files[] = {{"LF", utf8}, {"CRLF", crlf}, {"UTF-16LE", Utf16Le(valid)}};
  for (const auto& file : files) {
    std::optional<THive> hive = ParseHive(file.bytes);
    ASSERT_TRUE(hive) << file.label;
    const THiveKey* other = hive->Find({"HKEY_CURRENT_USER", "Software", "Other"});
    ASSERT_TRUE(other) << file.label;
    // The NUL between the quotes is data, and the closing NUL is added after it, hence two zeros.
    EXPECT_EQ(other->FindValue("Keep")->data, (Bytes{'m', 0, 'e', 0})) << file.label;
    EXPECT_EQ(other->FindValue("Blob")->data, (Bytes{1, 2, 3})) << file.label;
    // Only the comment lines that touch the header from above belong to the key below. "; the end
    // of my settings" is cut off by a blank line and so stays with the key before it.
    EXPECT_EQ(other->heading, (std::vector<std::string>{"; my own notes", "; two lines of them"}))
        << file.label;
    EXPECT_EQ(FormatHive(*hive), file.bytes) << file.label;
    // First the untouched hive must give the file back byte for byte; then one value in the
    // product's key is changed, and the other program's lines must still be the same.
    hive->Find(kProduct)->SetValue({"Top", REG_DWORD, {0x42, 0, 0, 0}});
    const std::string changed = FormatHive(*hive);
    // Comparing with a std::string compares the characters and not two pointers. For UTF-16 the
    // replacement is made before the conversion, since the ASCII pattern does not occur in text
    // with a zero byte after each letter.
    const std::string expected = file.label == std::string("UTF-16LE")
                                     ? Utf16Le(Replace(valid, "dword:00000010", "dword:00000042"))
                                     : Replace(file.bytes, "dword:00000010", "dword:00000042");
    EXPECT_EQ(changed, expected) << file.label;
  }
}

// A value given other data, or another type, is written in this writer's own form.
TEST(HiveFile, AChangedValueIsWrittenAfresh) {
  std::optional<THive> hive = ParseHive(kOthersFile);
  ASSERT_TRUE(hive);
  THiveKey* other = hive->Find({"HKEY_CURRENT_USER", "Software", "Other"});
  other->SetValue({"Count", REG_DWORD, {0x2b, 0, 0, 0}});
  other->SetValue({"Keep", REG_BINARY, {'m', 0, 'e', 0}});
  const std::string text = FormatHive(*hive);
  EXPECT_NE(text.find("\n\"Count\"=dword:0000002b ; upper case\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\"Keep\"=hex:6d,00,65,00\n"), std::string::npos) << text;
  // A line repeated in the file: the last one's data, and the first one's remark, are kept.
  hive = ParseHive(kOthersFile +
                   "[HKEY_CURRENT_USER\\Software\\Other]\n"
                   "\"Count\"=dword:7\n");
  ASSERT_TRUE(hive);
  const THiveValue* count =
      hive->Find({"HKEY_CURRENT_USER", "Software", "Other"})->FindValue("Count");
  EXPECT_EQ(count->data, (Bytes{7, 0, 0, 0}));
  EXPECT_EQ(count->remark, "; upper case");
  // Both sides are optionals and the right one holds a hive, so text that does not parse also
  // fails here.
  EXPECT_EQ(ParseHive(FormatHive(*hive)), hive);
}

// Written back in its own header, encoding and line ends, byte for byte.
TEST(HiveFile, KeepsTheFormOfTheFileItRead) {
  const std::string lf =
      "Windows Registry Editor Version 5.00\n"
      "\n[HKEY_CURRENT_USER\\Software\\Other]\n"
      "@=\"Grüße 𝄞\"\n"
      "\"Count\"=dword:0000002a\n"
      "\"Path\"=hex(2):25,00,50,00,25,00,00,00\n";
  const std::string crlf = Replace(lf, "\n", "\r\n");
  // REGEDIT4 is ANSI: text as its bytes, and hex(2) data one byte a character.
  const std::string regedit4 =
      "REGEDIT4\r\n"
      "\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n"
      "@=\"caf\xE9\"\r\n"
      "\"Path\"=hex(2):25,50,25,00\r\n";
  const struct {
    const char* label;
    std::string bytes;
  } files[] = {
      {"LF", lf},
      {"CRLF", crlf},
      {"UTF-8 mark", "\xEF\xBB\xBF" + crlf},
      {"UTF-16LE", Utf16Le(crlf)},
      {"REGEDIT4", regedit4},
  };
  for (const auto& file : files) {
    std::optional<THive> hive = ParseHive(file.bytes);
    ASSERT_TRUE(hive) << file.label;
    EXPECT_EQ(FormatHive(*hive), file.bytes) << file.label;
  }
  // The header does not change what hex(2) means to the reader: the four bytes stay four, not
  // widened to UTF-16.
  EXPECT_EQ(ParseHive(regedit4)
                ->Find({"HKEY_CURRENT_USER", "Software", "Other"})
                ->FindValue("Path")
                ->data,
            (Bytes{0x25, 0x50, 0x25, 0}));
}

// The file ends right after the pair, so the reader must take the low half as the last unit
// without wanting more. A comment before the first key belongs to the hive itself, not to a key.
TEST(HiveFile, AUtf16SurrogatePairMayEndTheFile) {
  const std::string text = "Windows Registry Editor Version 5.00\n; 𝄞";
  std::optional<THive> hive = ParseHive(Utf16Le(text));
  ASSERT_TRUE(hive);
  EXPECT_EQ(hive->comments, std::vector<std::string>{"; 𝄞"});
  // Without its low half it is broken, though the low half follows in memory.
  const std::string bytes = Utf16Le(text);
  EXPECT_FALSE(ParseHive(std::string_view(bytes).substr(0, bytes.size() - 2)));
}

// The file is the state: what an import line removes is gone, and the parents it leaves
// empty are kept, as the registry keeps them.
TEST(HiveFile, RemovalsAreAppliedAndTheirParentsKept) {
  std::optional<THive> hive = ParseHive(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_CURRENT_USER\\Software\\Gone\\Leaf]\n\"x\"=dword:1\n"
      "[-HKEY_CURRENT_USER\\Software\\Gone\\Leaf]\n"
      "[HKEY_CURRENT_USER\\Software\\Kept]\n\"y\"=dword:2\n\"y\"=- ; no longer\n");
  ASSERT_TRUE(hive);
  EXPECT_EQ(FormatHive(*hive),
            "Windows Registry Editor Version 5.00\n"
            "\n[HKEY_CURRENT_USER\\Software\\Gone]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Kept]\n");
}

// Depth counts the root: 1 is HKEY_CURRENT_USER alone, 3 is HKEY_CURRENT_USER\a\a.
std::string NestedFile(size_t depth) {
  std::string path = "HKEY_CURRENT_USER";
  for (size_t i = 1; i < depth; ++i) path += "\\a";
  return "Windows Registry Editor Version 5.00\n[" + path + "]\n";
}

// The limit is inclusive: 512 levels are read, 513 are refused. The message spells the number out,
// so it must change along with kMaxKeyDepth. The last case checks that a path far past the limit
// is refused and does not crash the reader.
TEST(HiveFile, KeysNestAtMost512Deep) {
  ASSERT_TRUE(ParseHive(NestedFile(kMaxKeyDepth)));
  std::string error;
  EXPECT_FALSE(ParseHive(NestedFile(kMaxKeyDepth + 1), &error));
  EXPECT_EQ(error, "line 2: key nested deeper than 512 levels");
  EXPECT_FALSE(ParseHive(NestedFile(100000)));
}

// A tree made deeper than any file may be is still written and freed: no recursion, and the
// path grows with each level instead of being built anew.
TEST(HiveFile, DeepTreesAreWrittenAndFreedWithoutRecursion) {
  constexpr size_t kDepth = 200000;
  auto hive = std::make_unique<THive>();
  THiveKey* key = hive->Find({"HKEY_CURRENT_USER"});
  // EnsureSubkey builds the tree level by level, without the depth limit that ParseHive sets.
  for (size_t i = 1; i < kDepth; ++i) key = &key->EnsureSubkey("a");
  // Only the deepest key is listed, so a single header of some 400 KB is written. Listing every
  // level would write 200,000 headers averaging 200 KB, about 40 GB.
  key->listed = true;
  // The header line is 36 characters and its line break, so position 37 is where the writer puts
  // the blank line that NestedFile leaves out.
  EXPECT_EQ(FormatHive(*hive), NestedFile(kDepth).insert(37, "\n"));
  // Freed here, inside the test: a destructor calling itself once per level could run out of stack
  // at this depth.
  hive.reset();
}

// Look-ups by name are not scans: a key with a great many values or subkeys reads in moments
// where a scan would take minutes.
TEST(HiveFile, ManyValuesAndKeysReadWithoutScanning) {
  constexpr int kMany = 200000;
  std::string text = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Many]\n";
  for (int i = 0; i < kMany; ++i) text += "\"v" + std::to_string(i) + "\"=dword:00000001\n";
  for (int i = 0; i < kMany; ++i) text += "[HKEY_CURRENT_USER\\Many\\k" + std::to_string(i) + "]\n";
  // The clock starts after the text is built, so only the parsing is timed.
  const auto start = std::chrono::steady_clock::now();
  std::optional<THive> hive = ParseHive(text);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(hive);
  const THiveKey* many = hive->Find({"HKEY_CURRENT_USER", "Many"});
  EXPECT_EQ(many->Values().size(), size_t(kMany));
  EXPECT_EQ(many->Subkeys().size(), size_t(kMany));
  // The file says "v199999": the fast look-up must ignore case as well.
  EXPECT_TRUE(many->FindValue("V199999"));
  EXPECT_LT(elapsed, std::chrono::seconds(20));
}

}  // namespace
}  // namespace forms
