// Items kept in the order they were added and found by name, without regard to ASCII case, in
// logarithmic time: a key of the hive file may hold a great many values or subkeys.
#pragma once

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace forms {

// Key and value names match without regard to ASCII case.
bool NamesEqual(std::string_view a, std::string_view b);

struct TNoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// T has a `name` that does not change while the item is in the list.
template <typename T>
class TNamedList {
 public:
  using const_iterator = typename std::list<T>::const_iterator;

  TNamedList() = default;
  TNamedList(const TNamedList& other) : items_(other.items_) { Reindex(); }
  TNamedList(TNamedList&&) noexcept = default;  // list iterators stay valid across a move
  TNamedList& operator=(const TNamedList& other) {
    if (this != &other) {
      items_ = other.items_;
      Reindex();
    }
    return *this;
  }
  TNamedList& operator=(TNamedList&&) noexcept = default;

  T* Find(std::string_view name) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &*it->second;
  }
  const T* Find(std::string_view name) const { return const_cast<TNamedList*>(this)->Find(name); }
  // Appends an item whose name is not in the list yet.
  T& Add(T item) {
    items_.push_back(std::move(item));
    auto last = std::prev(items_.end());
    index_.emplace(last->name, last);
    return *last;
  }
  void Remove(std::string_view name) {
    auto it = index_.find(name);
    if (it == index_.end()) return;
    items_.erase(it->second);
    index_.erase(it);
  }
  // Empties the list, handing its items over.
  std::list<T> TakeAll() {
    index_.clear();
    return std::exchange(items_, {});
  }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  friend bool operator==(const TNamedList& a, const TNamedList& b) { return a.items_ == b.items_; }

 private:
  void Reindex() {
    index_.clear();
    for (auto it = items_.begin(); it != items_.end(); ++it) index_.emplace(it->name, it);
  }

  std::list<T> items_;
  std::map<std::string, typename std::list<T>::iterator, TNoCaseLess> index_;
};

}  // namespace forms
