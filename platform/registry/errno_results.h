// What a failed file operation's errno means to a registry call: the stores on disk, and the
// write faults tests inject into any store, report it alike.
#pragma once

#include <cstdint>

namespace forms {

// The registry's error for an errno, or `fallback` where none fits. Plain integers, so that
// a store built on the platform's own headers, whose names for the results are macros, can
// use it too.
int32_t ErrorFromErrno(int err, int32_t fallback);

}  // namespace forms
