/*
 * Asks the system services for the local time; Application must be set.
 */
#include "platform/core/clock.h"

#include "platform/core/application.h"
#include "platform/core/system.h"

namespace forms {

TLocalTime Now() {
  return Application->System().LocalTime();
}

}  // namespace forms
