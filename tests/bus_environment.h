// The environment sd-bus finds the user's session bus by, for one test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

// Set where a value is given, unset otherwise, and put back after.
class TBusEnvironment {
 public:
  TBusEnvironment(const char* address, const char* runtime_dir) {
    Put("DBUS_SESSION_BUS_ADDRESS", address);
    Put("XDG_RUNTIME_DIR", runtime_dir);
  }
  ~TBusEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  void Put(const char* name, const char* value) {
    const char* was = std::getenv(name);
    saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quorvel::testing
