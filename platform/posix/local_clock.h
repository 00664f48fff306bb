// The computer's clocks on POSIX: the local date and time, following the zone file, and the
// monotonic clock.
#pragma once

#include <cstdint>

#include "platform/core/clock.h"

namespace forms {

TLocalTime SystemLocalTime();

// The watch on the zone file, for the wait's poll set: -1 when there is none (no reading
// yet, or inotify unavailable). After the poll, the wait tells whether it was readable; a
// reading with no wait since looks at the watch itself.
int ZoneWatchFd();
void ZoneWatchLooked(bool readable);
// Tests: follow the zone file by its stamp at every reading, as where inotify is
// unavailable.
void FollowZoneFileByStat(bool by_stat);
int64_t SystemMonotonicMs();

}  // namespace forms
