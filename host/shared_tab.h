#pragma once
// A table whose storage several owners may hold at once, for large tables that are often
// identical (a record and its copy, two tables a computation fills alike). Reading never
// copies; any write first takes a private copy when the storage is shared, so no owner
// ever sees another's change. Writes are not for parallel loops.
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "host/tab.h"

template <typename T>
class SharedTab {
 public:
  SharedTab() = default;
  SharedTab(Tab<T> items) : items_(items.empty() ? nullptr : std::make_shared<Tab<T>>(std::move(items))) {}  // NOLINT
  SharedTab(std::initializer_list<T> items) : items_(items.size() ? std::make_shared<Tab<T>>(items) : nullptr) {}

  int Count() const { return items_ ? items_->Count() : 0; }
  bool empty() const { return Count() == 0; }
  const Tab<T>& tab() const { return items_ ? *items_ : Empty(); }
  operator const Tab<T>&() const { return tab(); }  // NOLINT: reads go wherever a table is read
  const T& operator[](int i) const { return tab()[i]; }
  const T* data() const { return tab().data(); }
  const std::vector<T>& vec() const { return tab().vec(); }
  auto begin() const { return tab().begin(); }
  auto end() const { return tab().end(); }
  bool operator==(const SharedTab& b) const { return tab() == b.tab(); }
  bool operator==(const Tab<T>& b) const { return tab() == b; }
  // Whether both hold the very same storage (not merely equal entries).
  bool SharesStorageWith(const SharedTab& b) const { return items_ != nullptr && items_ == b.items_; }

  // This owner's own table, the one way to write entries: indexing only reads, even through
  // a writable owner, so a read never takes a copy (nor races another reader for one).
  Tab<T>& Mutable() { return Own(); }
  void SetCount(int n) { Own().SetCount(n); }
  void ZeroCount() { items_.reset(); }

 private:
  Tab<T>& Own() {
    if (!items_) items_ = std::make_shared<Tab<T>>();
    else if (items_.use_count() > 1) items_ = std::make_shared<Tab<T>>(*items_);
    return *items_;
  }
  static const Tab<T>& Empty() {
    static const Tab<T> none;
    return none;
  }

  std::shared_ptr<Tab<T>> items_;
};
