/*
 * Measures time in whole ticks, 160 to a frame and 4800 to a second, so 30 frames a second, and
 * spans of it as closed intervals. Intersection narrows an interval in place or into a copy.
 * Emptiness is one reserved value, both ends at TIME_NegInfinity, which the queries and the
 * intersection test for first.
 */
#pragma once
// Time in ticks and validity intervals.
#include <algorithm>
#include <climits>

using TimeValue = int;

inline constexpr int TICKS_PER_FRAME = 160;
inline int GetTicksPerFrame() { return TICKS_PER_FRAME; }
inline constexpr int TICKS_PER_SECOND = 4800;
// Frames per second of the host's time base.
inline int GetFrameRate() { return TICKS_PER_SECOND / TICKS_PER_FRAME; }
inline constexpr TimeValue TIME_NegInfinity = INT_MIN;
inline constexpr TimeValue TIME_PosInfinity = INT_MAX;

class Interval {
 public:
  constexpr Interval() : start_(TIME_NegInfinity), end_(TIME_NegInfinity) {}  // empty
  constexpr Interval(TimeValue s, TimeValue e) : start_(s), end_(e) {}

  TimeValue Start() const { return start_; }
  TimeValue End() const { return end_; }
  void Set(TimeValue s, TimeValue e) {
    start_ = s;
    end_ = e;
  }
  void SetInfinite() {
    start_ = TIME_NegInfinity;
    end_ = TIME_PosInfinity;
  }
  // The empty interval sits at negative infinity.
  void SetEmpty() { start_ = end_ = TIME_NegInfinity; }
  void SetInstant(TimeValue t) { start_ = end_ = t; }
  // Goes by the reserved pair alone: an interval set with its start above its end answers false
  // here, though no time lies in it.
  bool Empty() const { return start_ == TIME_NegInfinity && end_ == TIME_NegInfinity; }
  // The Empty() test matters for t equal to TIME_NegInfinity, which would otherwise fall inside
  // the empty interval.
  bool InInterval(TimeValue t) const { return !Empty() && t >= start_ && t <= end_; }

  // Intersection; disjoint intervals give the empty one.
  Interval& operator&=(const Interval& b) {
    if (Empty() || b.Empty()) {
      SetEmpty();
      return *this;
    }
    // [0, 320] and [160, 480] give [160, 320]. Both ends are included, so [0, 160] and [160, 320]
    // still share the instant 160.
    const TimeValue s = std::max(start_, b.start_), e = std::min(end_, b.end_);
    if (s > e) SetEmpty();
    else Set(s, e);
    return *this;
  }
  Interval operator&(const Interval& b) const {
    Interval r = *this;
    r &= b;
    return r;
  }
  bool operator==(const Interval& b) const { return start_ == b.start_ && end_ == b.end_; }

 private:
  TimeValue start_, end_;
};

inline constexpr Interval FOREVER{TIME_NegInfinity, TIME_PosInfinity};
inline constexpr Interval NEVER{TIME_NegInfinity, TIME_NegInfinity};
