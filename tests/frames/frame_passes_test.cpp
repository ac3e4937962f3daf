// The frame passes are built for the baseline processor, for x86-64-v3 and for x86-64-v4;
// whichever runs, every algorithm's tables must come out byte for byte the same.
#include <gtest/gtest.h>

#include <random>
#include <vector>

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

// Runs the passes no wider than a build while in scope.
struct BuildLimited {
  explicit BuildLimited(FramePassesBuild build) { LimitFramePasses(build); }
  ~BuildLimited() { LimitFramePasses(FramePassesBuild::kV4); }
};

// The wider builds this processor can run, each to be set against the baseline.
std::vector<FramePassesBuild> WideBuilds() {
  std::vector<FramePassesBuild> builds;
  for (FramePassesBuild b : {FramePassesBuild::kV3, FramePassesBuild::kV4})
    if (b <= WidestFramePassesBuild()) builds.push_back(b);
  return builds;
}

const char* NameOf(FramePassesBuild build) { return build == FramePassesBuild::kV4 ? "x86-64-v4" : "x86-64-v3"; }

TEST(FramePasses, EveryBuildGivesTheSameBytesForEveryAlgorithm) {
  if (WideBuilds().empty()) GTEST_SKIP() << "this processor runs the baseline build only";
  const Mesh mesh = JitteredBumps();
  for (int algorithm = kMapGradient; algorithm <= kEdgeClosestToUp; ++algorithm) {
    for (int weighted : {0, 1}) {
      SurfaceSettings settings = frames_test::Algorithm(algorithm);
      settings.doWeightedNorms = weighted;
      SurfaceRun plain;
      {
        const BuildLimited limited(FramePassesBuild::kBaseline);
        EXPECT_EQ(FramePassesBuildInUse(), FramePassesBuild::kBaseline);
        plain.Run(mesh, settings);
      }
      for (FramePassesBuild build : WideBuilds()) {
        SCOPED_TRACE(testing::Message() << NameOf(build) << ", algorithm " << algorithm << ", weighted normals " << weighted);
        SurfaceRun wide;
        {
          const BuildLimited limited(build);
          EXPECT_EQ(FramePassesBuildInUse(), build);
          wide.Run(mesh, settings);
        }
        EXPECT_TRUE(SameBytes(wide.u, plain.u));
        EXPECT_TRUE(SameBytes(wide.v, plain.v));
        EXPECT_TRUE(SameBytes(wide.a1, plain.a1));
        EXPECT_TRUE(SameBytes(wide.b1, plain.b1));
      }
    }
  }
}

// The edge blend reusing its stored weights on a moved mesh takes a path of its own.
TEST(FramePasses, EveryBuildGivesTheSameBytesReusingTheEdgeWeights) {
  if (WideBuilds().empty()) GTEST_SKIP() << "this processor runs the baseline build only";
  const Mesh mesh = JitteredBumps();
  Mesh moved = mesh;
  for (Point3& p : moved.verts) p = Point3(1.1f * p.x - 0.2f * p.z, p.y + 0.3f * p.x, 0.8f * p.z);
  for (int weighted : {0, 1})
    for (int orthogonalize : {0, 1}) {
      SurfaceSettings settings;
      settings.doWeightedNorms = weighted;
      settings.orthogonalize = orthogonalize;
      SurfaceRun plain;
      {
        const BuildLimited limited(FramePassesBuild::kBaseline);
        plain.Run(mesh, settings);
        plain.Run(moved, settings);
      }
      for (FramePassesBuild build : WideBuilds()) {
        SCOPED_TRACE(testing::Message() << NameOf(build) << ", weighted normals " << weighted << ", orthogonalize "
                                        << orthogonalize);
        SurfaceRun wide;
        {
          const BuildLimited limited(build);
          wide.Run(mesh, settings);
          wide.Run(moved, settings);
        }
        EXPECT_TRUE(SameBytes(wide.u, plain.u));
        EXPECT_TRUE(SameBytes(wide.v, plain.v));
      }
    }
}

}  // namespace
