#pragma once
// Loops whose iterations are independent of one another, spread over worker threads.
// Every iteration writes only its own outputs, so results do not depend on the number of
// threads or on how the range is split: no iteration may read what another one writes,
// sum into a shared value, or have a side effect whose order matters.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <utility>

// Scratch kept between calls in a thread_local must be bound to a reference before the
// loop: inside a loop body a thread_local name reaches the worker thread's own copy.

// Ranges shorter than this run on the calling thread; the split costs more than it gains.
inline constexpr int kParallelGrain = 2048;

// The number of threads parallel loops may use: 0 (the default) allows every core, 1 runs
// every loop on the calling thread. Negative values count as 0.
void SetParallelThreads(int threads);
int ParallelThreads();

// The calling thread's loops share one record of which thread ran which part of a range, so
// that each loop over the same vertices hands the same parts to the same threads as the one
// before it, and a thread finds in its own cache what its part of the previous loop wrote (a
// thread that is busy elsewhere still has its parts taken by the others). A loop started from
// within such a loop on the same thread, while the record is in use, gets none: null.
class LoopAffinity {
 public:
  LoopAffinity();
  ~LoopAffinity();
  LoopAffinity(const LoopAffinity&) = delete;
  LoopAffinity& operator=(const LoopAffinity&) = delete;
  tbb::affinity_partitioner* Partitioner() const { return partitioner_; }

 private:
  tbb::affinity_partitioner* partitioner_;
};

// Calls body(lo, hi) for disjoint subranges that together cover [begin, end), none of them
// split below `grain` iterations: for a body whose subranges each pay a start-up cost.
template <typename Body>
void ParallelFor(int begin, int end, int grain, Body&& body) {
  grain = std::max(grain, kParallelGrain);
  if (end - begin <= grain || ParallelThreads() == 1) {
    if (begin < end) body(begin, end);
    return;
  }
  const tbb::blocked_range<int> range(begin, end, static_cast<size_t>(grain));
  const auto run = [&body](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); };
  const LoopAffinity affinity;
  if (tbb::affinity_partitioner* partitioner = affinity.Partitioner()) tbb::parallel_for(range, run, *partitioner);
  else tbb::parallel_for(range, run);
}

// Calls body(lo, hi) for disjoint subranges that together cover [begin, end).
template <typename Body>
void ParallelFor(int begin, int end, Body&& body) {
  ParallelFor(begin, end, kParallelGrain, std::forward<Body>(body));
}

// Calls body(i) for every i in [begin, end).
template <typename Body>
void ParallelForEach(int begin, int end, Body&& body) {
  ParallelFor(begin, end, [&body](int lo, int hi) {
    for (int i = lo; i < hi; ++i) body(i);
  });
}

// True when found(lo, hi) is true for some of the disjoint subranges that together cover
// [begin, end); found(lo, hi) says whether its subrange holds what is looked for. The
// answer is an or of the subranges' answers, so it is the same however the range is split;
// subranges that start after one has answered true may be skipped.
template <typename Found>
bool ParallelAnyOf(int begin, int end, Found&& found) {
  std::atomic<bool> any{false};
  ParallelFor(begin, end, [&](int lo, int hi) {
    if (!any.load(std::memory_order_relaxed) && found(lo, hi)) any.store(true, std::memory_order_relaxed);
  });
  return any.load(std::memory_order_relaxed);
}
