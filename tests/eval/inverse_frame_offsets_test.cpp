#include "eval/inverse_frame_offsets.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct BaselineForced {
  explicit BaselineForced(bool force) { ForceBaselineInverseFrameOffsets(force); }
  ~BaselineForced() { ForceBaselineInverseFrameOffsets(false); }
};

// The bytes of a point, so that -0 and NaN payloads count.
std::array<uint32_t, 3> Bits(const Point3& p) {
  return {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z)};
}

Matrix3 Frame(const Point3& r0, const Point3& r1, const Point3& r2, const Point3& r3) { return {r0, r1, r2, r3}; }

// Frames for every route through Inverse: ordinary rotations and scales whose inverses round,
// a translation row (the stack frames leave it zero, the carry must not count on it), the
// identity, a zero determinant, a determinant that overflows or is NaN or cancels to zero, entries so small the
// inverse overflows a float, a finite inverse whose translation overflows, and -0 entries.
std::vector<Matrix3> FrameKinds() {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  Matrix3 rotated = RotateZMatrix(0.7f) * RotateXMatrix(-1.3f);
  rotated.SetTrans({0.0f, 0.0f, 0.0f});
  return {
      rotated,
      Frame({3.0f, 0.1f, 0.0f}, {-0.2f, 1.0f / 7.0f, 0.5f}, {0.0f, 0.3f, 11.0f}, {0.0f, 0.0f, 0.0f}),
      Frame({1.0f, 2.0f, 3.0f}, {0.25f, -1.0f, 1.0f / 3.0f}, {5.0f, 0.0f, -2.0f}, {7.0f, -1.0f / 9.0f, 100.0f}),
      Matrix3(),
      Frame({1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}),
      Matrix3::Zero(),
      Frame({3e38f, 0.0f, 0.0f}, {0.0f, 3e38f, 0.0f}, {0.0f, 0.0f, 3e38f}, {0.0f, 0.0f, 0.0f}),
      Frame({1.0f, nan, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}),
      Frame({inf, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}),
      Frame({1e-20f, 0.0f, 0.0f}, {0.0f, 1e-20f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}),
      Frame({1e-30f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1e10f, 0.0f, 0.0f}),
      // Cancels to a zero determinant only when its terms are summed in Inverse's order.
      Frame({1.0f, 1e10f, 0.0f}, {1.0f, 0.0f, 1e10f}, {1.0f, -1e-10f, 1e10f}, {0.0f, 0.0f, 0.0f}),
      Frame({-0.0f, 1.0f, 0.0f}, {1.0f, -0.0f, 0.0f}, {0.0f, -0.0f, -1.0f}, {-0.0f, -0.0f, -0.0f}),
  };
}

// Offsets of every sign and size, -0 components, ones whose products overflow, NaN.
std::vector<Point3> OffsetKinds() {
  return {{0.25f, -1.0f / 3.0f, 7.0f}, {-0.0f, -0.0f, -0.0f},       {0.0f, -0.0f, 0.0f},  {1e-23f, 0.0f, -1e-23f},
          {3e38f, -3e38f, 1.0f},       {0.0f, std::nanf(""), 0.0f}, {-0.0f, 0.125f, 1e6f}};
}

// Every frame kind meets every offset kind, in runs that start and end inside a group of four
// (and counts below one group); both builds against offset * Inverse(frame) byte for byte.
TEST(InverseFrameOffsetsTest, MatchTheScalarInverseBitForBit) {
  const std::vector<Matrix3> frameKinds = FrameKinds();
  const std::vector<Point3> offsetKinds = OffsetKinds();
  const int kinds = static_cast<int>(frameKinds.size() * offsetKinds.size());
  for (const bool baseline : {false, true}) {
    for (const int n : {1, 3, 4, 5, 11, kinds, kinds + 3}) {
      SCOPED_TRACE(testing::Message() << "baseline " << baseline << ", n " << n);
      const BaselineForced forced(baseline);
      if (baseline) {
        EXPECT_FALSE(InverseFrameOffsetsUseAvx2());
      }
      std::vector<Matrix3> frames(n);
      std::vector<Point3> offsets(n), carried(n), expected(n);
      for (int k = 0; k < n; ++k) {
        // Frames and offsets pair up differently in each lane of a group as k goes on.
        frames[k] = frameKinds[k % frameKinds.size()];
        offsets[k] = offsetKinds[(k / frameKinds.size()) % offsetKinds.size()];
        expected[k] = offsets[k] * Inverse(frames[k]);
      }
      CarryThroughInverseFrames(offsets.data(), frames.data(), n, carried.data());
      for (int k = 0; k < n; ++k) {
        EXPECT_EQ(Bits(carried[k]), Bits(expected[k])) << "entry " << k;
      }
    }
  }
}

// A frame that inverts to the identity carries its offset as the identity does, NaN and all;
// one singular frame in a group leaves its neighbours' inverses alone.
TEST(InverseFrameOffsetsTest, DegenerateFramesCarryTheOffsetThroughTheIdentity) {
  for (const bool baseline : {false, true}) {
    SCOPED_TRACE(testing::Message() << "baseline " << baseline);
    const BaselineForced forced(baseline);
    const Matrix3 halve = Frame({2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f});
    const std::vector<Matrix3> frames = {halve, Matrix3::Zero(), halve, halve, Matrix3::Zero()};
    const std::vector<Point3> offsets(frames.size(), Point3(1.0f, -4.0f, 0.5f));
    std::vector<Point3> carried(frames.size());
    CarryThroughInverseFrames(offsets.data(), frames.data(), static_cast<int>(frames.size()), carried.data());
    for (const int k : {0, 2, 3}) {
      EXPECT_EQ(carried[k], Point3(0.5f, -2.0f, 0.25f)) << "entry " << k;
    }
    for (const int k : {1, 4}) {
      EXPECT_EQ(carried[k], offsets[k]) << "entry " << k;
    }
  }
}

}  // namespace
