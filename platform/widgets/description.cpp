/*
 * Parses window descriptions by recursive descent into a tree of TDescription objects. Object
 * reads the outermost header, ObjectBody gathers properties and calls itself for nested objects,
 * and Value picks the kind of a value from its first character. These methods advance one shared
 * position and line count, and the first fault ends the parse with an exception naming the source
 * and line.
 */
#include "platform/widgets/description.h"

#include <cctype>

#include "platform/core/exception.h"
#include "platform/graphics/colors.h"

namespace forms {

namespace {

class TParser {
 public:
  // Keeps a view of the text and a reference to the source name, so both must outlive the parser.
  TParser(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  TDescription Object() {
    TDescription d;
    d.line = line_;
    d.class_name = Word("a class name");
    d.name = Word("a component name");
    return ObjectBody(std::move(d), 1);
  }

  void End() {
    SkipSpace();
    if (pos_ < text_.size()) Fail("text after the end of the description");
  }

 private:
  // After the opening brace, a word followed by '=' is a property and any other word is the class
  // of a child. "Left = 30" thus adds a property, and "TLabel Days {" starts a child.
  TDescription ObjectBody(TDescription d, int depth) {
    Expect('{');
    for (;;) {
      SkipSpace();
      if (Peek() == '}') {
        ++pos_;
        return d;
      }
      // Taken before the word is read, since the '=' or the value may stand on a later line.
      int line = line_;
      std::string first = Word("a property or a class name");
      SkipSpace();
      if (Peek() == '=') {
        ++pos_;
        TValue v = Value();
        v.line = line;
        d.properties.emplace_back(first, std::move(v));
      } else {
        TDescription child;
        child.line = line;
        child.class_name = first;
        child.name = Word("a component name");
        // Checked before recursing, which bounds the stack depth whatever the input. The outermost
        // object counts as level 1.
        if (depth == kMaxNesting) {
          Fail("at most " + std::to_string(kMaxNesting) + " levels of nested objects");
        }
        d.children.push_back(ObjectBody(std::move(child), depth + 1));
      }
    }
  }

  TValue Value() {
    SkipSpace();
    TValue v;
    char c = Peek();
    if (c == '"') {
      v.kind = TValue::Kind::kString;
      v.text = QuotedString();
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      v.kind = TValue::Kind::kNumber;
      v.number = Number();
    } else {
      v.kind = TValue::Kind::kIdent;
      v.text = Word("a value");
    }
    return v;
  }

  // Reads an optional minus, an optional 0x prefix and digits, so "-0x10" gives -16. In decimal a
  // letter ends the number: "12a" gives 12 and leaves "a" as the next word.
  int64_t Number() {
    bool negative = false;
    if (Peek() == '-') {
      negative = true;
      ++pos_;
    }
    int base = 10;
    if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
      base = 16;
      pos_ += 2;
    }
    int64_t value = 0;
    size_t start = pos_;
    while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
      char ch = text_[pos_];
      int digit =
          std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(ch) - 'a' + 10;
      if (digit >= base) break;
      value = value * base + digit;
      // Tested after each digit, so the value never exceeds 2^40 before the next multiplication
      // and cannot overflow 64 bits.
      if (value > (int64_t(1) << 40)) Fail("number out of range");
      ++pos_;
    }
    // start lies past the sign and prefix, so a bare "-" or "0x" fails here.
    if (pos_ == start) Fail("a number");
    return negative ? -value : value;
  }

  std::string QuotedString() {
    ++pos_;  // opening quote
    std::string s;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char ch = text_[pos_++];
      if (ch == '\n') Fail("a string that ends on its line");
      // A backslash makes the next character literal: \" gives a quote, and \n gives the letter n,
      // not a line break.
      if (ch == '\\' && pos_ < text_.size()) ch = text_[pos_++];
      s += ch;
    }
    if (pos_ >= text_.size()) Fail("a closing quote");
    ++pos_;
    return s;
  }

  // Dots belong to a word, so "Font.Height" is read as one name. `what` only words the error when
  // no character fits.
  std::string Word(const char* what) {
    SkipSpace();
    size_t start = pos_;
    while (pos_ < text_.size()) {
      char ch = text_[pos_];
      if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.')) break;
      ++pos_;
    }
    if (pos_ == start) Fail(what);
    return std::string(text_.substr(start, pos_ - start));
  }

  void Expect(char ch) {
    SkipSpace();
    if (Peek() != ch) Fail(std::string("'") + ch + "'");
    ++pos_;
  }

  // Gives '\0' at the end of the text, so callers can compare without a bounds check; a missing
  // '}' then fails in Word.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void SkipSpace() {
    while (pos_ < text_.size()) {
      char ch = text_[pos_];
      // Stops at the line break without consuming it, so the branch below counts the line.
      if (ch == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(ch))) {
        if (ch == '\n') ++line_;
        ++pos_;
      } else {
        return;
      }
    }
  }

  [[noreturn]] void Fail(const std::string& expected) {
    throw EResourceError(source_ + ", line " + std::to_string(line_) + ": expected " + expected);
  }

  std::string_view text_;
  const std::string& source_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

TDescription ParseDescription(std::string_view text, const std::string& source_name) {
  TParser parser(text, source_name);
  TDescription d = parser.Object();
  parser.End();
  return d;
}

}  // namespace forms
