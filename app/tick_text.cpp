/*
 * Writes numbers and the countdown texts into buffers the caller owns. The number writers return
 * the position after their last character, so FormatTimeLeft can chain them and add the terminator
 * itself. JoinTip takes a size and cuts its text to fit.
 */
#include "app/tick_text.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

char* PutUnsigned(char* out, unsigned value) {
  char digits[10];
  int n = 0;
  // Testing at the end gives 0 its one digit. 305 is gathered as 5, 0, 3 and copied out backwards.
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

char* PutTwoDigits(char* out, int value) {
  if (value < 0) {
    *out++ = '-';
    // The magnitude of INT_MIN does not fit an int.
    return PutUnsigned(out, 0u - unsigned(value));
  }
  if (value < 10) *out++ = '0';
  return PutUnsigned(out, unsigned(value));
}

void FormatTimeLeft(char* out, int hours, int minutes, int seconds) {
  out = PutTwoDigits(out, hours);
  *out++ = ':';
  out = PutTwoDigits(out, minutes);
  *out++ = ':';
  out = PutTwoDigits(out, seconds);
  *out = '\0';
}

void JoinTip(char* out, size_t size, std::string_view a, std::string_view b) {
  if (size == 0) return;
  char* end = out + size - 1;
  auto put = [&](std::string_view part) {
    size_t n = std::min(part.size(), size_t(end - out));
    std::memcpy(out, part.data(), n);
    out += n;
  };
  put(a);
  put("   ");
  put(b);
  *out = '\0';
}

}  // namespace quorvel
