#include <gtest/gtest.h>

#include <cstring>

#include "frames/weighted_edge_blend.h"
#include "surface_run.h"

namespace {

using frames_test::BumpedGrid;
using frames_test::SurfaceRun;

struct LimitedRun {
  Tab<double> a1, a2, b2, b1;
  Tab<int32_t> faces;
  Tab<Matrix3> u, v;
  void Run(const Mesh& mesh, const Tab<int32_t>& limit, int orthogonalize, int rebuild = 1, int doWeightedNorms = 1) {
    const ListedVertices listed{limit, faces, rebuild, 0};
    WeightedEdgeBlend(mesh, 0, {1, doWeightedNorms, orthogonalize}, {a1, a2, b2, b1}, u, v, &listed);
  }
};

bool SameRecord(const Matrix3& a, const Matrix3& b) { return std::memcmp(&a, &b, sizeof(Matrix3)) == 0; }

// On the listed vertices the limited builder sees the same faces in the same order as the
// whole-mesh builder, so without orthogonalising (both keep the raw rows) it agrees bit for
// bit.
TEST(LimitedWeightedEdgeBlendTest, ListedFramesMatchTheWholeMeshBuilder) {
  const Mesh mesh = BumpedGrid(6, 5);
  const Tab<int32_t> limit{13, 0, 29, 8};
  for (int weighted : {0, 1}) {
    SurfaceRun whole;
    SurfaceSettings s = frames_test::Algorithm(kWeightedEdgeBlend);
    s.orthogonalize = 0;
    s.doWeightedNorms = weighted;
    whole.Run(mesh, s);
    LimitedRun limited;
    limited.Run(mesh, limit, 0, 1, weighted);
    ASSERT_EQ(limited.u.Count(), limit.Count());
    for (int k = 0; k < limit.Count(); ++k) {
      EXPECT_TRUE(SameRecord(limited.u[k], whole.u[limit[k]])) << "position " << k << ", weighted " << weighted;
      EXPECT_TRUE(SameRecord(limited.v[k], limited.u[k]));
    }
  }
}

TEST(LimitedWeightedEdgeBlendTest, FaceListHoldsTheFacesTouchingListedVertices) {
  const Mesh mesh = fixtures::Grid(3, 3);
  LimitedRun run;
  run.Run(mesh, {0, 8}, 1);
  Tab<int32_t> expected;
  for (int f = 0; f < mesh.getNumFaces(); ++f)
    for (DWORD v : mesh.faces[f].v)
      if (v == 0 || v == 8) {
        expected.Append(f);
        break;
      }
  EXPECT_EQ(run.faces, expected);
  EXPECT_EQ(run.a1.Count(), 3 * expected.Count());
  // Without a rebuild the list stays, whatever the limit says; entries beyond the mesh are
  // skipped.
  run.faces.Append(999);
  run.Run(mesh, {4}, 1, 0);
  EXPECT_EQ(run.faces.Count(), expected.Count() + 1);
  EXPECT_EQ(run.a1.Count(), 3 * run.faces.Count());
}

TEST(LimitedWeightedEdgeBlendTest, RepeatedVertexAccumulatesAtItsFirstPositionOnly) {
  const Mesh mesh = BumpedGrid(5, 4);
  LimitedRun once, twice;
  once.Run(mesh, {7}, 1);
  twice.Run(mesh, {7, 3, 7}, 1);
  EXPECT_TRUE(SameRecord(twice.u[0], once.u[0]));
  EXPECT_TRUE(SameRecord(twice.u[2], Matrix3()));
}

TEST(LimitedWeightedEdgeBlendTest, OrthogonalizeOneAppliesTheHostOrthogonalization) {
  const Mesh mesh = BumpedGrid(5, 4);
  const Tab<int32_t> limit{6, 12};
  LimitedRun raw, orthogonal;
  raw.Run(mesh, limit, 0);
  orthogonal.Run(mesh, limit, 1);
  for (int k = 0; k < limit.Count(); ++k) {
    Matrix3 frame = Inverse(raw.u[k]);
    frame.Orthogonalize();
    const Matrix3 expected = Inverse(frame);
    for (int r = 0; r < 3; ++r) EXPECT_LT(Length(orthogonal.u[k].GetRow(r) - expected.GetRow(r)), 1e-5f) << k << " row " << r;
    EXPECT_FALSE(SameRecord(orthogonal.u[k], raw.u[k]));
  }
}

// Shared weight tables sized for another corner count (a face list, another mesh) are
// refilled by the whole-mesh builder even in reuse mode, instead of being read past their
// end or reused for other faces.
TEST(LimitedWeightedEdgeBlendTest, WholeMeshBuilderRefillsWeightsSizedForOtherCorners) {
  const Mesh mesh = BumpedGrid(6, 5);
  SurfaceRun fresh;
  fresh.Run(mesh, frames_test::Algorithm(kWeightedEdgeBlend));
  auto reuseOn = [&](EdgeWeightTables weights) {
    Tab<Matrix3> u, v;
    WeightedEdgeBlend(mesh, mesh.getNumVerts(), {0, 1, 1}, weights, u, v);
    EXPECT_EQ(weights.a1.Count(), 3 * mesh.getNumFaces());
    EXPECT_TRUE(frames_test::SameBytes(u, fresh.u));
  };
  LimitedRun faceList;  // fewer corners than the mesh
  faceList.Run(mesh, {3}, 1);
  reuseOn({faceList.a1, faceList.a2, faceList.b2, faceList.b1});
  SurfaceRun bigger;  // more corners than the mesh
  bigger.Run(BumpedGrid(9, 7), frames_test::Algorithm(kWeightedEdgeBlend));
  reuseOn({bigger.a1, bigger.a2, bigger.b2, bigger.b1});
}

}  // namespace
