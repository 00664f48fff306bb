// Another program's window that keeps coming back over ours that should stay above. Two
// programs keeping windows on top of each other would raise them over one another for
// ever, so after a few quick comebacks the rival is left on top.
#pragma once

#include <cstdint>

namespace forms {

class TX11Rival {
 public:
  // The rival came over ours again at `now_ms`: true when ours now yield to it.
  bool Yields(int64_t now_ms) {
    rounds_ = now_ms - last_ms_ < kRoundMs ? rounds_ + 1 : 1;
    last_ms_ = now_ms;
    return rounds_ > kRoundsBeforeYielding;
  }

  static constexpr int64_t kRoundMs = 1000;  // a comeback within this counts as a fight
  static constexpr int kRoundsBeforeYielding = 5;

 private:
  // Far in the past: the first comeback is never part of a fight.
  int64_t last_ms_ = INT64_MIN / 2;
  int rounds_ = 0;
};

}  // namespace forms
