// The computer's clocks on POSIX: the local date and time, following the zone file, and the
// monotonic clock.
#pragma once

#include <cstdint>

#include "platform/core/clock.h"

namespace forms {

TLocalTime SystemLocalTime();
int64_t SystemMonotonicMs();

}  // namespace forms
