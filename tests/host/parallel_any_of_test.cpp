// ParallelAnyOf answers whether any subrange holds what is looked for, wherever in the range
// it lies and however the range is split.
#include <gtest/gtest.h>

#include <vector>

#include "host/parallel.h"

namespace {

class ParallelAnyOfTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetParallelThreads(GetParam()); }
  void TearDown() override { SetParallelThreads(0); }
};

TEST_P(ParallelAnyOfTest, FindsAMarkAnywhereInTheRange) {
  const int n = 10 * kParallelGrain + 7;
  struct Case {
    int begin, end;
    std::vector<int> marks;
    bool found;
  };
  const Case cases[] = {
      {0, 0, {}, false},                        // empty
      {0, n, {}, false},                        // nothing marked
      {0, n, {0}, true},                        // first index
      {0, n, {n - 1}, true},                    // last index, in the last subrange
      {0, n, {n / 2}, true},                    // the middle
      {0, n, {3, n - 2}, true},                 // more than one
      {0, 100, {99}, true},                     // a range too short to split
      {100, n, {99}, false},                    // a mark just before the range
      {kParallelGrain, n - 1, {n - 1}, false},  // a mark just past its end
  };
  for (const Case& c : cases) {
    std::vector<char> marked(static_cast<size_t>(n), 0);
    for (int m : c.marks) marked[static_cast<size_t>(m)] = 1;
    const bool found = ParallelAnyOf(c.begin, c.end, [&](int lo, int hi) {
      for (int i = lo; i < hi; ++i)
        if (marked[static_cast<size_t>(i)]) return true;
      return false;
    });
    EXPECT_EQ(found, c.found) << "range [" << c.begin << ", " << c.end << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ParallelAnyOfTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "AllThreads"; });

}  // namespace
