// Properties every surface algorithm must keep: frames turn rigidly with the mesh, and
// degenerate input gives finite records of the requested size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frames/surface_algorithm.h"
#include "support/mesh_fixtures.h"
#include "surface_run.h"

namespace {

using frames_test::Algorithm;
using frames_test::AllFinite;
using frames_test::BumpedGrid;
using frames_test::SurfaceRun;

constexpr int kAllAlgorithms[] = {kMapGradient,    kFirstFaceEdge,     kIndexGradient,
                                  kMapGradientRaw, kWeightedEdgeBlend, kEdgeClosestToUp};

float MaxDifference(const Point3& a, const Point3& b) {
  return std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
}

class RigidMotionTest : public ::testing::TestWithParam<int> {};

// An offset held in a vertex's frame comes out of the moved mesh's frame turned by the
// motion, and a world offset turned by the motion reads the same in the moved frame.
TEST_P(RigidMotionTest, FramesTurnWithTheMesh) {
  const int algorithm = GetParam();
  const Mesh mesh = BumpedGrid(6, 5);
  Matrix3 motion = RotateXMatrix(0.7f) * RotateYMatrix(-1.1f) * RotateZMatrix(2.3f);
  motion.SetTrans({3.0f, -2.0f, 5.0f});
  Mesh moved = mesh;
  for (Point3& p : moved.verts) p = p * motion;

  for (int orthogonalize : {0, 1}) {
    SurfaceRun run;
    SurfaceSettings s = Algorithm(algorithm);
    s.orthogonalize = orthogonalize;
    run.Run(mesh, s);
    const Tab<Matrix3> before = run.u, beforeV = run.v;
    // The caches filled on the first mesh are reused on the moved one, as the pipeline does.
    run.Run(moved, s);
    const Point3 offsets[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.7f, 0.2f}};
    for (const Tab<Matrix3>* table : {&before, &beforeV}) {
      const Tab<Matrix3>& after = table == &before ? run.u : run.v;
      for (int i = 0; i < mesh.getNumVerts(); ++i) {
        ASSERT_FALSE((*table)[i].IsIdentity()) << "degenerate frame at " << i;
        for (const Point3& d : offsets) {
          const Point3 world = VectorTransform(Inverse((*table)[i]), d);
          const Point3 movedWorld = VectorTransform(Inverse(after[i]), d);
          EXPECT_LT(MaxDifference(movedWorld, VectorTransform(motion, world)), 2e-4f)
              << "algorithm " << algorithm << " vertex " << i;
          EXPECT_LT(MaxDifference(VectorTransform(after[i], VectorTransform(motion, d)), VectorTransform((*table)[i], d)), 2e-4f);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryAlgorithm, RigidMotionTest, ::testing::ValuesIn(kAllAlgorithms));

// Meshes that break the geometric steps: zero-length edges, unused vertices, corners and
// map corners outside their tables, non-finite positions, a tangent along the normal.
Mesh DegenerateMesh() {
  Mesh m = fixtures::Grid(4, 3);
  const int nv = m.getNumVerts();
  m.setNumVerts(nv + 2);  // two vertices no face uses
  m.verts[nv] = {5, 5, 5};
  m.verts[nv + 1] = {std::numeric_limits<float>::infinity(), 0, std::numeric_limits<float>::quiet_NaN()};
  m.verts[5] = m.verts[6];  // zero-length edge
  m.verts[1] = m.verts[0];
  const int nf = m.getNumFaces();
  m.setNumFaces(nf + 4);
  m.faces[nf].setVerts(2, 2, 2);           // collapsed face
  m.faces[nf + 1].setVerts(0, 1, 200);     // corner past the vertices
  m.faces[nf + 2].setVerts(3, nv + 1, 7);  // a non-finite corner
  m.faces[nf + 3].setVerts(8, 9, 4);
  m.mapFaces(1)[0].setTVerts(0, 500, 2);  // map corner past the map vertices
  m.mapVerts(1)[9] = m.mapVerts(1)[8];    // no spread in U or V
  m.Map(1).tf.SetCount(nf + 2);           // fewer map faces than faces
  return m;
}

TEST(DegenerateMeshTest, EveryAlgorithmGivesFiniteRecordsOfTheRequestedSize) {
  const Mesh bad = DegenerateMesh();
  for (int algorithm : kAllAlgorithms) {
    for (int vertexCount : {bad.getNumVerts(), bad.getNumVerts() - 4, bad.getNumVerts() + 3, 0}) {
      for (int weighted : {0, 1}) {
        SurfaceRun run;
        SurfaceSettings s = Algorithm(algorithm);
        s.doWeightedNorms = weighted;
        run.Run(bad, vertexCount, s);
        run.Run(bad, vertexCount, s);  // and again with the caches of the first run
        EXPECT_EQ(run.u.Count(), vertexCount) << algorithm;
        EXPECT_EQ(run.v.Count(), vertexCount) << algorithm;
        EXPECT_TRUE(AllFinite(run.u)) << algorithm << " " << vertexCount;
        EXPECT_TRUE(AllFinite(run.v)) << algorithm << " " << vertexCount;
      }
    }
  }
}

TEST(DegenerateMeshTest, NegativeVertexCountGivesEmptyTables) {
  for (int algorithm : kAllAlgorithms) {
    SurfaceRun run;
    run.Run(fixtures::FlatSquare(), -3, Algorithm(algorithm));
    EXPECT_EQ(run.u.Count(), 0);
    EXPECT_EQ(run.v.Count(), 0);
  }
}

TEST(DegenerateMeshTest, VertexWithoutFacesKeepsTheIdentityRecord) {
  // Vertex 4 is used by no face; the second face's mapping is mirrored.
  Mesh m;
  m.setNumVerts(5);
  m.verts[1] = {1, 0, 0};
  m.verts[2] = {0, 1, 0};
  m.verts[3] = {-1, 0, 0};
  m.verts[4] = {2, 2, 2};
  m.setNumFaces(2);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[1].setVerts(0, 2, 3);
  m.setMapSupport(1);
  m.setNumMapVerts(1, 5);
  m.mapVerts(1)[0] = {0, 0, 0};
  m.mapVerts(1)[1] = {1, 0, 0};
  m.mapVerts(1)[2] = {0, 1, 0};
  m.mapVerts(1)[3] = {1, 0, 0};  // mirrored: U grows toward -x on the second face
  m.mapFaces(1)[0].setTVerts(0, 1, 2);
  m.mapFaces(1)[1].setTVerts(0, 2, 3);
  for (int algorithm : kAllAlgorithms) {
    SurfaceRun run;
    run.Run(m, Algorithm(algorithm));
    EXPECT_TRUE(run.u[4].IsIdentity()) << algorithm;
    EXPECT_TRUE(AllFinite(run.u) && AllFinite(run.v)) << algorithm;
  }
}

}  // namespace
