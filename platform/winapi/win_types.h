// The integer types the Windows-style calls are declared with.
#pragma once

#include <cstdint>

namespace forms {

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;

}  // namespace forms
