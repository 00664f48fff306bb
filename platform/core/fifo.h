// A first-in, first-out queue of values that keeps its storage: a queue that empties again
// and again, as the message queue does at every tick, allocates nothing once it has grown to
// what a turn needs. (A deque frees a block whenever its front leaves one and takes a new one
// when its back reaches the end, so a steady trickle of messages allocates all the time.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace forms {

template <typename T>
class TFifo {
 public:
  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  T& front() { return items_[head_]; }

  void push_back(T item) {
    // The taken ones make room before the storage grows.
    if (head_ > 0 && items_.size() == items_.capacity()) {
      items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(head_));
      head_ = 0;
    }
    items_.push_back(std::move(item));
  }

  void pop_front() {
    items_[head_++] = T();  // let go of what it holds now, not at the next emptying
    if (empty()) Clear();
  }

  template <typename Predicate>
  void erase_if(Predicate remove) {
    auto first = items_.begin() + std::ptrdiff_t(head_);
    items_.erase(std::remove_if(first, items_.end(), remove), items_.end());
    if (empty()) Clear();
  }

  // For the tests: what the storage holds without growing.
  size_t Capacity() const { return items_.capacity(); }

 private:
  void Clear() {
    items_.clear();  // keeps the capacity
    head_ = 0;
  }

  std::vector<T> items_;
  size_t head_ = 0;  // the first not yet taken
};

}  // namespace forms
