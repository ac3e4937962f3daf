#pragma once
// A fixed-size set of bits, one per vertex (or face). Reads beyond the size are false,
// writes beyond it are ignored.
#include <cstddef>
#include <vector>

class BitArray {
 public:
  BitArray() = default;
  explicit BitArray(int n) { SetSize(n); }

  int GetSize() const { return static_cast<int>(bits_.size()); }
  // Resizes; with keep false every bit is cleared, otherwise existing bits are kept.
  void SetSize(int n, bool keep = false) {
    if (!keep) bits_.clear();
    bits_.resize(n > 0 ? static_cast<std::size_t>(n) : 0, false);
  }
  void Set(int i) {
    if (InRange(i)) bits_[static_cast<std::size_t>(i)] = true;
  }
  void Set(int i, bool v) {
    if (InRange(i)) bits_[static_cast<std::size_t>(i)] = v;
  }
  void Clear(int i) {
    if (InRange(i)) bits_[static_cast<std::size_t>(i)] = false;
  }
  void SetAll() { bits_.assign(bits_.size(), true); }
  void ClearAll() { bits_.assign(bits_.size(), false); }
  bool operator[](int i) const { return InRange(i) && bits_[static_cast<std::size_t>(i)]; }
  int NumberSet() const {
    int n = 0;
    for (bool b : bits_) n += b ? 1 : 0;
    return n;
  }
  bool operator==(const BitArray& o) const { return bits_ == o.bits_; }

 private:
  bool InRange(int i) const { return i >= 0 && i < GetSize(); }
  std::vector<bool> bits_;
};
