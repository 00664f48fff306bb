// The local date and time, read once and split into its parts.
#pragma once

#include <cstdint>

namespace forms {

struct TLocalTime {
  int year = 0;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const TLocalTime&, const TLocalTime&) = default;
};

// The program's local date and time, one reading, as the operating-system services tell it.
TLocalTime Now();

}  // namespace forms
