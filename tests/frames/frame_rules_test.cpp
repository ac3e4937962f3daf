// The rules of the frame builders that decide signs and choices: gradient ties, the first-
// edge tangents, the normal weighting, the up-edge tie and the orthogonalisation switch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frames/frame_math.h"
#include "frames/surface_algorithm.h"
#include "support/mesh_fixtures.h"
#include "surface_run.h"

namespace {

using frames_test::Algorithm;
using frames_test::BumpedGrid;
using frames_test::SameBytes;
using frames_test::SurfaceRun;

TEST(GradientTieTest, EqualValueAtTheMidCornerPointsFromTheEdgeToTheMidCorner) {
  // Map coordinates on one line: at the mid corner, the value on the lo-hi edge equals the
  // mid corner's own, and the direction runs from the edge point to the mid corner.
  const Point3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
  Point3 uDir, vDir;
  TriangleMapGradients(p0, p1, p2, {0, 0, 0}, {0.5f, 0.5f, 0}, {1, 1, 0}, uDir, vDir);
  EXPECT_EQ(vDir, Normalize(Point3(1, -0.5f, 0)));  // P1 - (0, 0.5, 0)
  EXPECT_EQ(uDir, Normalize(Point3(1, -0.5f, 0)));
}

TEST(GradientTieTest, CornersSharingTheirCoordinatesAreOrderedStrictly) {
  // Corners 0 and 1 share U and V: strict ordering makes corner 1 the low one and corner 0
  // the mid one, so both directions run from corner 1 to corner 0.
  const Point3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
  Point3 uDir, vDir;
  TriangleMapGradients(p0, p1, p2, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, uDir, vDir);
  EXPECT_EQ(vDir, Point3(-1, 0, 0));
  EXPECT_EQ(uDir, Point3(-1, 0, 0));
}

TEST(FirstFaceEdgeTest, TangentsAreTheFirstFacesEdgesCrossedWithItsNormal) {
  // Face 0 of the flat square reaches vertices 0, 1 and 2 first: edge 1 x normal =
  // (1,0,0) x (0,0,1) = (0,-1,0) and edge 2 x normal = (0,1,0) x (0,0,1) = (1,0,0).
  SurfaceRun run;
  run.Run(fixtures::FlatSquare(), Algorithm(kFirstFaceEdge));
  const Matrix3 u = Inverse(BuildTangentFrame({0, 0, 1}, {0, -1, 0}));
  const Matrix3 v = Inverse(BuildTangentFrame({0, 0, 1}, {1, 0, 0}));
  ASSERT_EQ(u, Matrix3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run.u[i], u) << i;
    EXPECT_EQ(run.v[i], v) << i;
  }
}

TEST(WeightedNormsTest, EveryAlgorithmBuildsOnTheNormalsItIsAskedFor) {
  const Mesh mesh = BumpedGrid(4, 4);
  std::vector<Point3> plain, weighted;
  VertexNormals(mesh, mesh.getNumVerts(), false, plain);
  VertexNormals(mesh, mesh.getNumVerts(), true, weighted);
  float spread = 0.0f;
  for (size_t k = 0; k < plain.size(); ++k) spread = std::fmax(spread, Length(plain[k] - weighted[k]));
  ASSERT_GT(spread, 1e-2f);
  for (int algorithm : {kMapGradient, kFirstFaceEdge, kIndexGradient, kMapGradientRaw, kWeightedEdgeBlend, kEdgeClosestToUp}) {
    for (int doWeighted : {0, 1}) {
      SurfaceSettings s = Algorithm(algorithm);
      s.doWeightedNorms = doWeighted;
      SurfaceRun run;
      run.Run(mesh, s);
      // The raw table of MapGradientRaw keeps the normal row as it is.
      const Tab<Matrix3>& table = algorithm == kMapGradientRaw ? run.v : run.u;
      const std::vector<Point3>& expected = doWeighted ? weighted : plain;
      for (int k = 0; k < mesh.getNumVerts(); ++k) {
        const Point3 n = Inverse(table[k]).GetRow(2);
        EXPECT_LT(Length(n - expected[static_cast<size_t>(k)]), 1e-4f)
            << "algorithm " << algorithm << " weighted " << doWeighted << " vertex " << k;
      }
    }
  }
}

TEST(EdgeClosestToUpTest, EqualScoresKeepTheFirstCandidate) {
  // Vertex 0's two neighbours rise equally toward +y; corner 0 takes corner 1 first.
  Mesh m;
  m.setNumVerts(3);
  m.verts[0] = {0, 0, 0};
  m.verts[1] = {-1, 1, 0};
  m.verts[2] = {1, 1, 0};
  m.setNumFaces(1);
  m.faces[0].setVerts(0, 2, 1);
  SurfaceRun run;
  run.Run(m, Algorithm(kEdgeClosestToUp));
  EXPECT_EQ(run.upNeighbour[0], 2);
  m.faces[0].setVerts(0, 1, 2);
  SurfaceRun swapped;
  swapped.Run(m, Algorithm(kEdgeClosestToUp));
  EXPECT_EQ(swapped.upNeighbour[0], 1);
}

TEST(WeightedEdgeBlendTest, OrthogonalizesOnlyWhenTheSwitchIsExactlyOne) {
  const Mesh mesh = BumpedGrid(5, 5);
  auto run = [&](int orthogonalize) {
    SurfaceSettings s = Algorithm(kWeightedEdgeBlend);
    s.orthogonalize = orthogonalize;
    SurfaceRun r;
    r.Run(mesh, s);
    return r.u;
  };
  const Tab<Matrix3> raw = run(0), ortho = run(1);
  ASSERT_FALSE(SameBytes(raw, ortho));
  for (int value : {2, -1}) EXPECT_TRUE(SameBytes(run(value), raw)) << value;
}

}  // namespace
