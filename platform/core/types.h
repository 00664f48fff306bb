// Basic value types shared by the form library and its backends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace forms {

// Runs a clean-up when the scope ends, also when it ends by an exception.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : f_(std::move(f)) {}
  ~TScopeExit() { f_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F f_;
};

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

// A resolved colour as the screen shows it: 0x00RRGGBB, alpha in the top byte for pixels.
struct TRgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// The font the program's windows and the library's own menus and dialogs are designed in.
inline constexpr const char* kSystemFontName = "MS Sans Serif";

// What a font asks for. `height` is the character height in pixels (the em size).
struct TFontRequest {
  std::string name = kSystemFontName;
  int height = 11;
  bool bold = false;
  friend bool operator==(const TFontRequest&, const TFontRequest&) = default;
};

struct TTextExtent {
  int width = 0;
  int ascent = 0;
  int descent = 0;
  int Height() const { return ascent + descent; }
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

}  // namespace forms
