#pragma once
// The host's growable table. Counts are int, as the host's are; negative counts are
// treated as zero so no caller can ask for a huge allocation by accident.
#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class Tab {
 public:
  Tab() = default;
  Tab(std::initializer_list<T> items) : items_(items) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  // Resizes; new entries are value-initialised.
  void SetCount(int n) { items_.resize(n > 0 ? static_cast<size_t>(n) : 0); }
  void ZeroCount() { items_.clear(); }
  void Resize(int n) { items_.reserve(n > 0 ? static_cast<size_t>(n) : 0); }
  int Append(const T& item) {
    items_.push_back(item);
    return Count() - 1;
  }
  void Insert(int at, const T& item) {
    at = std::clamp(at, 0, Count());
    items_.insert(items_.begin() + at, item);
  }
  // Removes num entries from start; out-of-range parts are ignored.
  void Delete(int start, int num) {
    if (start < 0 || start >= Count() || num <= 0) return;
    const int end = std::min(Count(), start + num);
    items_.erase(items_.begin() + start, items_.begin() + end);
  }
  void Fill(const T& value) { std::fill(items_.begin(), items_.end(), value); }

  T& operator[](int i) { return items_[static_cast<size_t>(i)]; }
  const T& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
  T* Addr(int i) { return items_.data() + i; }
  const T* Addr(int i) const { return items_.data() + i; }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const Tab& b) const { return items_ == b.items_; }
  std::vector<T>& vec() { return items_; }
  const std::vector<T>& vec() const { return items_; }

 private:
  std::vector<T> items_;
};
