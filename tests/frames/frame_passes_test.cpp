// The frame passes are built for the baseline processor and for x86-64-v3; whichever runs,
// every algorithm's tables must come out byte for byte the same.
#include <gtest/gtest.h>

#include <random>

#include "frames/frame_passes.h"
#include "frames/surface_algorithm.h"
#include "surface_run.h"

namespace {

using frames_test::SameBytes;
using frames_test::SurfaceRun;

// Bumps with jittered vertices, so the sums and normalisations round differently per vertex.
Mesh JitteredBumps() {
  Mesh m = frames_test::BumpedGrid(71, 53);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
  for (Point3& p : m.verts) p += Point3(jitter(rng), jitter(rng), jitter(rng));
  return m;
}

struct BaselineForced {
  BaselineForced() { ForceBaselineFramePasses(true); }
  ~BaselineForced() { ForceBaselineFramePasses(false); }
};

TEST(FramePasses, BothBuildsGiveTheSameBytesForEveryAlgorithm) {
  if (!FramePassesUseV3()) GTEST_SKIP() << "this processor runs the baseline build only";
  const Mesh mesh = JitteredBumps();
  for (int algorithm = kMapGradient; algorithm <= kEdgeClosestToUp; ++algorithm) {
    for (int weighted : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << ", weighted normals " << weighted);
      SurfaceSettings settings = frames_test::Algorithm(algorithm);
      settings.doWeightedNorms = weighted;
      SurfaceRun wide;
      wide.Run(mesh, settings);
      SurfaceRun plain;
      {
        const BaselineForced forced;
        EXPECT_FALSE(FramePassesUseV3());
        plain.Run(mesh, settings);
      }
      EXPECT_TRUE(SameBytes(wide.u, plain.u));
      EXPECT_TRUE(SameBytes(wide.v, plain.v));
      EXPECT_TRUE(SameBytes(wide.a1, plain.a1));
      EXPECT_TRUE(SameBytes(wide.b1, plain.b1));
    }
  }
}

// The edge blend reusing its stored weights on a moved mesh takes a path of its own.
TEST(FramePasses, BothBuildsGiveTheSameBytesReusingTheEdgeWeights) {
  if (!FramePassesUseV3()) GTEST_SKIP() << "this processor runs the baseline build only";
  const Mesh mesh = JitteredBumps();
  Mesh moved = mesh;
  for (Point3& p : moved.verts) p = Point3(1.1f * p.x - 0.2f * p.z, p.y + 0.3f * p.x, 0.8f * p.z);
  for (int weighted : {0, 1})
    for (int orthogonalize : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "weighted normals " << weighted << ", orthogonalize " << orthogonalize);
      SurfaceSettings settings;
      settings.doWeightedNorms = weighted;
      settings.orthogonalize = orthogonalize;
      SurfaceRun wide, plain;
      wide.Run(mesh, settings);
      wide.Run(moved, settings);
      {
        const BaselineForced forced;
        plain.Run(mesh, settings);
        plain.Run(moved, settings);
      }
      EXPECT_TRUE(SameBytes(wide.u, plain.u));
      EXPECT_TRUE(SameBytes(wide.v, plain.v));
    }
}

}  // namespace
