// The library's exception base. Handlers' failures are reported with their message.
#pragma once

#include <stdexcept>
#include <string>

namespace forms {

class Exception : public std::runtime_error {
 public:
  // noinline: the return address must be the code that raised the exception.
  [[gnu::noinline]] explicit Exception(const std::string& message)
      : std::runtime_error(message), address_(__builtin_return_address(0)) {}
  std::string Message() const { return what(); }
  // Where in the program the exception was raised, for the "Application Error" box.
  const void* Address() const { return address_; }

 private:
  const void* address_;
};

// A window description or a picture that cannot be read.
class EResourceError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace forms
