#include "platform/core/fifo.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>

namespace forms {
namespace {

// Against a deque, over a long run of pushes, takes and removals in a random mix: the same
// values come out in the same order.
TEST(Fifo, KeepsTheOrderOfADequeThroughPushesTakesAndRemovals) {
  TFifo<int> fifo;
  std::deque<int> model;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    int choice = int(random() % 10);
    if (choice < 5) {
      fifo.push_back(step);
      model.push_back(step);
    } else if (choice < 9) {
      if (model.empty()) continue;
      ASSERT_EQ(fifo.front(), model.front()) << "step " << step;
      fifo.pop_front();
      model.pop_front();
    } else {
      int odd = step % 2;
      fifo.erase_if([odd](int v) { return v % 2 == odd; });
      std::erase_if(model, [odd](int v) { return v % 2 == odd; });
    }
    ASSERT_EQ(fifo.size(), model.size()) << "step " << step;
    ASSERT_EQ(fifo.empty(), model.empty());
  }
}

// A queue that empties at every turn, or that always holds a few, stops growing.
TEST(Fifo, AQueueInASteadyTrickleKeepsItsStorage) {
  for (int held : {0, 3}) {
    TFifo<int> fifo;
    for (int i = 0; i < held; ++i) fifo.push_back(i);
    auto turn = [&fifo](int n) {
      for (int i = 0; i < 4; ++i) fifo.push_back(n + i);
      for (int i = 0; i < 4; ++i) fifo.pop_front();
    };
    for (int n = 0; n < 100; ++n) turn(n);
    size_t grown = fifo.Capacity();
    for (int n = 0; n < 10000; ++n) turn(n);
    EXPECT_EQ(fifo.Capacity(), grown) << held << " held";
    EXPECT_EQ(fifo.size(), size_t(held));
  }
}

// A taken value lets go of what it owns then, not only when the queue next empties.
TEST(Fifo, ATakenValueIsReleasedAtOnce) {
  TFifo<std::shared_ptr<int>> fifo;
  auto owned = std::make_shared<int>(1);
  fifo.push_back(owned);
  fifo.push_back(std::make_shared<int>(2));
  fifo.pop_front();
  EXPECT_EQ(owned.use_count(), 1);
}

}  // namespace
}  // namespace forms
