// The texts of a tick, written without the C library's formatted printing: they are made
// every 950 ms, and its machinery was a fifth of a tick's instructions.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

// `value` in decimal at `out`, with no terminating null; returns the end (10 bytes at most).
char* PutUnsigned(char* out, unsigned value);
// `value` as "%02d" writes it: two digits at least, a minus sign counting toward the width.
char* PutTwoDigits(char* out, int value);
// "H:M:S" with each part as PutTwoDigits writes it, null-terminated; `out` holds 40 bytes.
void FormatTimeLeft(char* out, int hours, int minutes, int seconds);
// "A   B", null-terminated, cut to `size` bytes as snprintf cuts it.
void JoinTip(char* out, size_t size, std::string_view a, std::string_view b);

}  // namespace quorvel
