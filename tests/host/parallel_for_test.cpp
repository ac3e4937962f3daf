// ParallelFor hands every index of its range to exactly one subrange, also for a loop started
// from inside another loop's body (which cannot share the outer loop's record of which thread
// ran which part) and for loops of other lengths one after another (which do share it).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "host/parallel.h"

namespace {

class ParallelForTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetParallelThreads(GetParam()); }
  void TearDown() override { SetParallelThreads(0); }
};

// How many times each index was visited.
struct Visits {
  explicit Visits(int n) : count(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(n))), size(n) {}
  void Add(int lo, int hi) const {
    for (int i = lo; i < hi; ++i) count[static_cast<size_t>(i)].fetch_add(1, std::memory_order_relaxed);
  }
  bool EachOnce() const {
    for (int i = 0; i < size; ++i)
      if (count[static_cast<size_t>(i)].load() != 1) return false;
    return true;
  }
  std::unique_ptr<std::atomic<int>[]> count;
  int size;
};

TEST_P(ParallelForTest, LoopsOfOtherLengthsInTurnVisitEachIndexOnce) {
  for (int n : {50 * kParallelGrain + 3, 7 * kParallelGrain, 100, 50 * kParallelGrain + 3, 2 * kParallelGrain + 1}) {
    const Visits visits(n);
    ParallelFor(0, n, [&](int lo, int hi) { visits.Add(lo, hi); });
    EXPECT_TRUE(visits.EachOnce()) << n << " indices";
  }
}

TEST_P(ParallelForTest, ALoopInsideAnotherVisitsEachIndexOnce) {
  const int outer = 8 * kParallelGrain, inner = 6 * kParallelGrain + 5;
  const Visits outerVisits(outer);
  std::vector<std::unique_ptr<Visits>> innerVisits;
  for (int i = 0; i < 4; ++i) innerVisits.push_back(std::make_unique<Visits>(inner));
  ParallelFor(0, outer, [&](int lo, int hi) {
    outerVisits.Add(lo, hi);
    // Every outer subrange that holds the start of a quarter runs that quarter's inner loop.
    for (int q = 0; q < 4; ++q)
      if (lo <= q * outer / 4 && q * outer / 4 < hi)
        ParallelFor(0, inner, [&](int a, int b) { innerVisits[static_cast<size_t>(q)]->Add(a, b); });
  });
  EXPECT_TRUE(outerVisits.EachOnce());
  for (const auto& v : innerVisits) EXPECT_TRUE(v->EachOnce());
  // The record is free again afterwards.
  const Visits after(outer);
  ParallelFor(0, outer, [&](int lo, int hi) { after.Add(lo, hi); });
  EXPECT_TRUE(after.EachOnce());
}

// The record stays with the outermost loop of a thread: one loop started while another holds
// it gets none, and it is free again once the holder ends.
TEST(LoopAffinityTest, ALoopStartedWhileAnotherHoldsTheRecordGetsNone) {
  tbb::affinity_partitioner* first = nullptr;
  {
    const LoopAffinity outer;
    first = outer.Partitioner();
    ASSERT_NE(first, nullptr);
    const LoopAffinity nested;
    EXPECT_EQ(nested.Partitioner(), nullptr);
  }
  const LoopAffinity again;
  EXPECT_EQ(again.Partitioner(), first);
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelForTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "AllThreads"; });

}  // namespace
