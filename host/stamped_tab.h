#pragma once
// A table that knows when it is an unchanged copy of another (see ContentStamp). Reads are
// a Tab's; every way of writing (indexing, data(), begin(), resizing, the whole vector)
// clears the stamp first. A pointer taken for writing is for writing there and then:
// written through after the table was marked a copy, it would go unseen.
#include <initializer_list>
#include <utility>
#include <vector>

#include "host/content_stamp.h"
#include "host/tab.h"

template <typename T>
class StampedTab {
 public:
  StampedTab() = default;
  StampedTab(Tab<T> items) : items_(std::move(items)) {}  // NOLINT: a table is a table
  StampedTab(std::initializer_list<T> items) : items_(items) {}

  // Reads.
  int Count() const { return items_.Count(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](int i) const { return items_[i]; }
  const T* Addr(int i) const { return items_.Addr(i); }
  const T* data() const { return items_.data(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T>& vec() const { return items_.vec(); }
  const Tab<T>& tab() const { return items_; }
  operator const Tab<T>&() const { return items_; }  // NOLINT: reads go wherever a table is read
  bool operator==(const StampedTab& b) const { return items_ == b.items_; }
  bool operator==(const Tab<T>& b) const { return items_ == b; }

  // Writes.
  void SetCount(int n) { Mutable().SetCount(n); }
  void ZeroCount() { Mutable().ZeroCount(); }
  void Resize(int n) { Mutable().Resize(n); }
  int Append(const T& item) { return Mutable().Append(item); }
  void Insert(int at, const T& item) { Mutable().Insert(at, item); }
  void Delete(int start, int num) { Mutable().Delete(start, num); }
  void Fill(const T& value) { Mutable().Fill(value); }
  T& operator[](int i) { return Mutable()[i]; }
  T* Addr(int i) { return Mutable().Addr(i); }
  T* data() { return Mutable().data(); }
  auto begin() { return Mutable().begin(); }
  auto end() { return Mutable().end(); }
  std::vector<T>& vec() { return Mutable().vec(); }
  Tab<T>& Mutable() {
    stamp_.Written();
    return items_;
  }

  bool IsUnchangedCopyOf(const StampedTab& from) const { return stamp_.Matches(from.stamp_); }
  // For a copy of the entries kept elsewhere than in a table of the same kind.
  const ContentStamp& Stamp() const { return stamp_; }
  // This table now holds the entries of `from`, which the caller has copied into it.
  void MarkCopyOf(const StampedTab& from) { stamp_.CopiedFrom(from.stamp_); }

 private:
  Tab<T> items_;
  ContentStamp stamp_;
};
