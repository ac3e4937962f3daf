#pragma once
// A fixed-size set of bits, one per vertex (or face). Reads beyond the size are false,
// writes beyond it are ignored. Like a stamped table, it knows when it is an unchanged copy
// of another set.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/content_stamp.h"

class BitArray {
 public:
  BitArray() = default;
  explicit BitArray(int n) { SetSize(n); }

  int GetSize() const { return size_; }
  // Resizes; with keep false every bit is cleared, otherwise existing bits are kept. The
  // storage is kept for a later size that fits in it.
  void SetSize(int n, bool keep = false) {
    stamp_.Written();
    size_ = n > 0 ? n : 0;
    if (!keep) words_.clear();
    words_.resize(WordCount(size_), 0);
    ClearTail();
  }
  void Set(int i) {
    stamp_.Written();
    if (InRange(i)) words_[Word(i)] |= Bit(i);
  }
  void Set(int i, bool v) {
    if (v) Set(i);
    else Clear(i);
  }
  void Clear(int i) {
    stamp_.Written();
    if (InRange(i)) words_[Word(i)] &= ~Bit(i);
  }
  void SetAll() {
    stamp_.Written();
    words_.assign(words_.size(), ~std::uint64_t{0});
    ClearTail();
  }
  void ClearAll() {
    stamp_.Written();
    words_.assign(words_.size(), 0);
  }
  bool operator[](int i) const { return InRange(i) && (words_[Word(i)] & Bit(i)) != 0; }
  int NumberSet() const {
    int n = 0;
    for (std::uint64_t w : words_) n += std::popcount(w);
    return n;
  }
  // Every bit set (true for an empty set); a word at a time, compared rather than counted
  // (the baseline processor has no instruction that counts a word's bits).
  bool AllSet() const {
    const std::size_t full = static_cast<std::size_t>(size_) / kWordBits;
    for (std::size_t w = 0; w < full; ++w)
      if (words_[w] != ~std::uint64_t{0}) return false;
    return size_ % kWordBits == 0 || words_[full] == Bit(size_) - 1;
  }
  bool operator==(const BitArray& o) const { return size_ == o.size_ && words_ == o.words_; }

  bool IsUnchangedCopyOf(const BitArray& from) const { return stamp_.Matches(from.stamp_); }
  // This set now holds the bits of `from`, which the caller has copied into it.
  void MarkCopyOf(const BitArray& from) { stamp_.CopiedFrom(from.stamp_); }
  // For a copy of the bits kept elsewhere than in another BitArray.
  const ContentStamp& Stamp() const { return stamp_; }

  // Bits i and j share a word when i / kWordBits == j / kWordBits: threads that each write
  // whole words' worth of bits write none of the same words.
  static constexpr int kWordBits = 64;

 private:
  static std::size_t WordCount(int n) { return (static_cast<std::size_t>(n) + kWordBits - 1) / kWordBits; }
  static std::size_t Word(int i) { return static_cast<std::size_t>(i) / kWordBits; }
  static std::uint64_t Bit(int i) { return std::uint64_t{1} << (i % kWordBits); }
  bool InRange(int i) const { return i >= 0 && i < size_; }
  // The bits past the size in the last word stay clear, so whole words can be counted and
  // compared.
  void ClearTail() {
    if (size_ % kWordBits != 0) words_.back() &= Bit(size_) - 1;
  }

  std::vector<std::uint64_t> words_;
  int size_ = 0;
  ContentStamp stamp_;
};
