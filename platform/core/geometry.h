// Points, sizes and rectangles, in the program's own numbers, and sums that stay in range.
#pragma once

#include <cstdint>

namespace forms {

// Sums that stay in range: window positions come from stored settings, and a far one plus
// a width must not overflow.
constexpr int SaturatingAdd(int a, int b) {
  int64_t sum = int64_t(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int(sum);
}
constexpr int SaturatingSub(int a, int b) {
  int64_t difference = int64_t(a) - b;
  return difference > INT32_MAX ? INT32_MAX : difference < INT32_MIN ? INT32_MIN : int(difference);
}

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive

  static TRect FromSize(int x, int y, int w, int h) {
    return {x, y, SaturatingAdd(x, w), SaturatingAdd(y, h)};
  }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  TRect Intersect(const TRect& o) const;
  TRect Union(const TRect& o) const;  // smallest rect holding both; an empty side is ignored
  TRect Offset(int dx, int dy) const {
    return {SaturatingAdd(left, dx), SaturatingAdd(top, dy), SaturatingAdd(right, dx),
            SaturatingAdd(bottom, dy)};
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace forms
