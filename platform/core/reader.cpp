/*
 * Turns the parsed values of a description into checked C++ values. Each typed reader tests the
 * kind first, then the range, and ends in Fail when either is wrong, so a caller gets a usable
 * value or an exception. Names of handlers and colours are looked up through the table and the
 * function given to the constructor.
 */
#include "platform/core/reader.h"

#include "platform/core/exception.h"

namespace forms {

// The pointer leads into the map and stays good while other handlers are added.
const THandler* THandlerTable::Find(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

void TReader::Fail(const TValue& v, const std::string& what) const {
  throw EResourceError(source_ + ", line " + std::to_string(v.line) + ": " + what);
}

void TReader::UnknownProperty(const std::string& cls, const std::string& prop,
                              const TValue& v) const {
  Fail(v, cls + " has no property '" + prop + "'");
}

int64_t TReader::Number(const TValue& v) const {
  if (!v.IsNumber()) Fail(v, "expected a number");
  return v.number;
}

int TReader::Extent(const TValue& v) const {
  int64_t n = Number(v);
  // Checked in 64 bits before narrowing: 4294967296 would otherwise become 0 and pass.
  if (n < 0 || n > kMaxExtent) Fail(v, "size out of range");
  return int(n);
}

int TReader::Position(const TValue& v) const {
  int64_t n = Number(v);
  if (n < -kMaxExtent || n > kMaxExtent) Fail(v, "position out of range");
  return int(n);
}

int TReader::Int(const TValue& v) const {
  int64_t n = Number(v);
  if (n < INT32_MIN || n > INT32_MAX) Fail(v, "number out of range");
  return int(n);
}

bool TReader::Bool(const TValue& v) const {
  if (v.IsIdent() && v.text == "true") return true;
  if (v.IsIdent() && v.text == "false") return false;
  Fail(v, "expected true or false");
}

const std::string& TReader::String(const TValue& v) const {
  if (!v.IsString()) Fail(v, "expected a quoted string");
  return v.text;
}

const std::string& TReader::Ident(const TValue& v) const {
  if (!v.IsIdent()) Fail(v, "expected a name");
  return v.text;
}

uint32_t TReader::Color(const TValue& v) const {
  if (v.IsNumber()) {
    // The full unsigned range is allowed, so 4294967295 passes while -1 and 4294967296 fail.
    if (v.number < 0 || v.number > UINT32_MAX) Fail(v, "colour out of range");
    return uint32_t(v.number);
  }
  if (color_names_) {
    // Ident throws for a quoted string, so only bare names reach the lookup.
    if (auto c = color_names_(Ident(v))) return *c;
  }
  Fail(v, "unknown colour '" + v.text + "'");
}

const THandler* TReader::FindHandler(const TValue& v) const {
  const THandler* h = handlers_.Find(Ident(v));
  if (!h) Fail(v, "no handler named '" + v.text + "'");
  return h;
}

}  // namespace forms
