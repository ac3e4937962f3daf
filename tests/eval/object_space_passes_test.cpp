#include "eval/object_space_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct BaselineForced {
  explicit BaselineForced(bool force) { ForceBaselineObjectSpacePasses(force); }
  ~BaselineForced() { ForceBaselineObjectSpacePasses(false); }
};

// Offsets whose rounding shows any change of operation or order: thirds, a weight that
// rounds, offsets whose squared length underflows to 0 (skipped), offsets along one axis,
// exact zeros meeting -0 sums (left as -0), NaN offsets (they move), and counts that end
// inside a group of four or eight and span several blocks. Both builds, with and without
// the working mesh.
TEST(ObjectSpacePassesTest, MatchTheSinglePassesBitForBit) {
  for (const bool baseline : {false, true}) {
    for (const bool keepWorking : {true, false}) {
      for (const int n : {1, 7, 8, 9, 256, 603}) {
        SCOPED_TRACE(testing::Message() << "baseline " << baseline << ", working " << keepWorking << ", n " << n);
        const BaselineForced forced(baseline);
        if (baseline) {
          EXPECT_FALSE(ObjectSpacePassesUseAvx2());
        }
        std::vector<Point3> R(n), offsets(n), working(n);
        std::vector<std::vector<Point3>> targets(3, std::vector<Point3>(n));
        for (int k = 0; k < n; ++k) {
          const float s = static_cast<float>(k);
          R[k] = {s / 3.0f, -s / 7.0f, std::sin(s)};
          offsets[k] = k % 5 == 0 ? Point3(-0.0f, -0.0f, -0.0f) : Point3(s / 11.0f, 0.1f, -s);
          working[k] = {s, s / 13.0f, 1.0f / (s + 1.0f)};
          targets[0][k] = R[k] + Point3(0.1f, s / 9.0f, -0.3f);
          // Zero, too small to square, or along one axis only (every square counts).
          const Point3 small[] = {{0.0f, 0.0f, 0.0f}, {1e-23f, -1e-23f, 0.0f}, {0.0f, 0.5f, 0.0f}};
          targets[1][k] = R[k] + small[k % 3];
          targets[2][k] = {std::cos(s), s * 1.5f, -s / 17.0f};
          if (k % 15 == 0) targets[0][k] = targets[2][k] = R[k];  // no pass moves vertex 0
          if (k % 31 == 30) targets[2][k].y = std::nanf("");
        }
        std::vector<SingleTargetOffset> passes;
        for (const auto& [t, w] : {std::pair{0, 0.3f}, std::pair{1, -0.7f}, std::pair{2, 1.0f / 3.0f}})
          passes.push_back({targets[t].data(), R.data(), nullptr, nullptr, nullptr, 0, 0, w});
        std::vector<Point3> expectedOffsets = offsets, expectedWorking = working;
        for (int k = 0; k < n; ++k)
          for (const SingleTargetOffset& pass : passes)
            pass.Apply(k, 1.0f, expectedOffsets[k], keepWorking ? &expectedWorking[k] : nullptr);
        Point3* kept = keepWorking ? working.data() : nullptr;
        // Split where a parallel loop could split it.
        ApplyObjectSpacePasses(passes, 0, n / 2, offsets.data(), kept);
        ApplyObjectSpacePasses(passes, n / 2, n, offsets.data(), kept);
        EXPECT_EQ(std::memcmp(offsets.data(), expectedOffsets.data(), sizeof(Point3) * n), 0);
        EXPECT_EQ(std::memcmp(working.data(), expectedWorking.data(), sizeof(Point3) * n), 0);
        EXPECT_TRUE(std::signbit(offsets[0].x));  // a -0 sum with nothing added stays -0
      }
    }
  }
}

// The write-back adds an offset only where its squared length is not 0: a zero offset of
// either sign or one too small to square leaves the point as it is (a -0 coordinate stays
// -0), a NaN offset moves it. Both builds, over counts that end inside a group.
TEST(ObjectSpacePassesTest, MovingOffsetsAreAddedWhereTheyAreNotZero) {
  const Point3 kinds[] = {{0.25f, -1.0f / 3.0f, 7.0f},
                          {0.0f, -0.0f, 0.0f},
                          {1e-23f, 0.0f, -1e-23f},
                          {0.0f, std::nanf(""), 0.0f},
                          {-0.0f, 0.125f, 0.0f}};
  constexpr int kKinds = 5;
  for (const bool baseline : {false, true}) {
    for (const int n : {1, 7, 8, 9, 603}) {
      SCOPED_TRACE(testing::Message() << "baseline " << baseline << ", n " << n);
      const BaselineForced forced(baseline);
      std::vector<Point3> offsets(n), points(n);
      for (int k = 0; k < n; ++k) {
        const float s = static_cast<float>(k);
        offsets[k] = kinds[k % kKinds] * (1.0f + s / 64.0f);
        points[k] = {k % 2 == 0 ? -0.0f : s / 3.0f, -s, 1.0f / (s + 1.0f)};
      }
      std::vector<Point3> expected = points;
      for (int k = 0; k < n; ++k)
        if (LengthSquared(offsets[k]) != 0.0f) expected[k] = expected[k] + offsets[k];
      AddMovingOffsets(offsets.data(), 0, n / 2, points.data());
      AddMovingOffsets(offsets.data(), n / 2, n, points.data());
      EXPECT_EQ(std::memcmp(points.data(), expected.data(), sizeof(Point3) * n), 0);
      if (n > 6) {
        EXPECT_TRUE(std::signbit(points[6].x));  // a zero offset leaves the -0 as it is
      }
    }
  }
}

}  // namespace
