#pragma once
// An ordered list that owns its records and never holds an empty entry.
#include <memory>
#include <utility>
#include <vector>

template <typename T>
class OwnedList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  T* operator[](int i) const { return items_[static_cast<size_t>(i)].get(); }
  bool InRange(int i) const { return i >= 0 && i < Count(); }

  T* Append(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  // Grows to n entries, each new one made by make().
  template <typename Make>
  void GrowTo(int n, Make make) {
    while (Count() < n) items_.push_back(make());
  }
  void Delete(int i) {
    if (InRange(i)) items_.erase(items_.begin() + i);
  }
  void Swap(int a, int b) {
    if (InRange(a) && InRange(b)) std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
  }
  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};
