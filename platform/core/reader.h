// How a component reads its properties from a window description: the values a
// description holds, the handlers a form class publishes for it to bind, and typed access
// that names the line of a value that does not fit. The text itself is the widget library's
// (widgets/description.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/component.h"

namespace forms {

// What a description may ask for: a window or control larger than any screen, or objects
// nested deeper than any form needs, is a fault of the description.
constexpr int kMaxExtent = 8192;  // pixels
constexpr int kMaxNesting = 32;

struct TValue {
  enum class Kind { kNumber, kString, kIdent };
  Kind kind = Kind::kNumber;
  int64_t number = 0;
  std::string text;  // the string, or the identifier
  int line = 0;

  bool IsNumber() const { return kind == Kind::kNumber; }
  bool IsString() const { return kind == Kind::kString; }
  bool IsIdent() const { return kind == Kind::kIdent; }
};

using THandler = std::variant<TNotifyEvent, TMouseEvent, TMouseMoveEvent>;

// The handlers a form class publishes, by name, for descriptions to bind.
class THandlerTable {
 public:
  void Add(const std::string& name, THandler handler) { handlers_[name] = std::move(handler); }
  const THandler* Find(const std::string& name) const;

 private:
  std::map<std::string, THandler> handlers_;
};

// What a component needs while its properties are read.
class TReader {
 public:
  // `color_names` gives the colour of a name (clRed), for Color; the graphics library has
  // them.
  using TColorNames = std::optional<uint32_t> (*)(std::string_view name);
  TReader(const THandlerTable& handlers, std::string source, TColorNames color_names = nullptr)
      : handlers_(handlers), source_(std::move(source)), color_names_(color_names) {}

  // Typed access; each throws EResourceError with the source and line when the value does
  // not fit.
  int64_t Number(const TValue& v) const;
  int Int(const TValue& v) const;
  int Extent(const TValue& v) const;    // a width or height, 0 to kMaxExtent
  int Position(const TValue& v) const;  // a left or top, within kMaxExtent of 0
  bool Bool(const TValue& v) const;
  const std::string& String(const TValue& v) const;
  const std::string& Ident(const TValue& v) const;
  uint32_t Color(const TValue& v) const;
  template <typename Event>
  Event Handler(const TValue& v) const;
  // One of the named values of an enumeration.
  template <typename E>
  E Choice(const TValue& v, const char* what,
           std::initializer_list<std::pair<std::string_view, E>> names) const;
  [[noreturn]] void Fail(const TValue& v, const std::string& what) const;
  [[noreturn]] void UnknownProperty(const std::string& cls, const std::string& prop,
                                    const TValue& v) const;

 private:
  const THandler* FindHandler(const TValue& v) const;
  const THandlerTable& handlers_;
  std::string source_;
  TColorNames color_names_;
};

template <typename Event>
Event TReader::Handler(const TValue& v) const {
  const THandler* h = FindHandler(v);
  if (const Event* e = std::get_if<Event>(h)) return *e;
  Fail(v, "handler '" + v.text + "' does not fit this event");
}

template <typename E>
E TReader::Choice(const TValue& v, const char* what,
                  std::initializer_list<std::pair<std::string_view, E>> names) const {
  const std::string& name = Ident(v);
  for (const auto& [n, e] : names) {
    if (n == name) return e;
  }
  Fail(v, std::string("unknown ") + what + " '" + name + "'");
}

}  // namespace forms
