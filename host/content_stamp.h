#pragma once
// A number that stands for a table's entries. A copy of the table carries its stamp, any
// write clears it, and a fresh one is drawn only when a copy is made of a table without
// one: two tables with the same stamp hold the same entries, so a copy between them can be
// skipped. Stamps take no part in a table's equality. Reading and clearing are atomic so
// that the bodies of a parallel loop may each write entries of one table.
#include <atomic>
#include <cstdint>

class ContentStamp {
 public:
  ContentStamp() = default;
  ContentStamp(const ContentStamp& b) : value_(b.Now()) {}
  ContentStamp(ContentStamp&& b) noexcept : value_(b.Now()) { b.Written(); }
  ContentStamp& operator=(const ContentStamp& b) {
    value_.store(b.Now(), std::memory_order_relaxed);
    return *this;
  }
  ContentStamp& operator=(ContentStamp&& b) noexcept {
    if (this == &b) return *this;
    value_.store(b.Now(), std::memory_order_relaxed);
    b.Written();
    return *this;
  }
  ~ContentStamp() = default;
  bool operator==(const ContentStamp&) const { return true; }

  void Written() {
    if (Now() != 0) value_.store(0, std::memory_order_relaxed);
  }
  // Whether the table holding this stamp is a copy of the one holding `from`, neither
  // written since.
  bool Matches(const ContentStamp& from) const {
    const uint64_t now = Now();
    return now != 0 && now == from.Now();
  }
  // The table holding this stamp has just been made a copy of the one holding `from`.
  void CopiedFrom(const ContentStamp& from) { value_.store(from.Drawn(), std::memory_order_relaxed); }

 private:
  uint64_t Now() const { return value_.load(std::memory_order_relaxed); }
  // This stamp, drawn first if there is none; stamps are never reused.
  uint64_t Drawn() const {
    uint64_t now = Now();
    if (now != 0) return now;
    const uint64_t drawn = Fresh();
    return value_.compare_exchange_strong(now, drawn, std::memory_order_relaxed) ? drawn : now;
  }
  // A stamp never drawn before in this process. Defined in the host's own code, not here,
  // so that a loaded module draws from the one count the program keeps instead of a count
  // of its own that would hand out the same numbers.
  static uint64_t Fresh();

  mutable std::atomic<uint64_t> value_{0};
};
