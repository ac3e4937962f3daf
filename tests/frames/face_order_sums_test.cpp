// Per-vertex sums run in parallel over the vertices, each vertex gathering its faces'
// contributions. Float addition is not associative, so only one order gives the bytes a
// plain loop over the faces gives: faces in index order, corners 0, 1, 2. These tests
// write that loop out and compare bit for bit, at one thread and at all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"
#include "frames/weighted_edge_blend.h"
#include "host/dpoint3.h"
#include "host/parallel.h"
#include "support/mesh_fixtures.h"

namespace {

// A grid large enough for the parallel loops to split, with every vertex and map
// coordinate jittered so that the contributions to a vertex differ in size and direction.
Mesh JitteredGrid() {
  Mesh m = fixtures::Grid(64, 48);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  for (int k = 0; k < m.getNumVerts(); ++k) m.verts[k] += Point3(jitter(rng), jitter(rng), 2.0f * jitter(rng));
  UVVert* uv = m.mapVerts(1);
  for (int k = 0; k < m.getNumMapVerts(1); ++k) uv[k] += Point3(0.01f * jitter(rng), 0.01f * jitter(rng), 0);
  return m;
}

// A closed fan of 40 jittered triangles around one hub vertex (more corners than the blend
// steps through lane by lane), with one vertex no face reaches.
Mesh JitteredFan() {
  constexpr int kRim = 40;
  Mesh m;
  m.setNumVerts(kRim + 2);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
  m.verts[0] = Point3(0, 0, 1);
  for (int k = 0; k < kRim; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / kRim;
    m.verts[1 + k] = Point3(std::cos(a) + jitter(rng), std::sin(a) + jitter(rng), jitter(rng));
  }
  m.verts[kRim + 1] = Point3(5, 5, 5);
  m.setNumFaces(kRim);
  for (int f = 0; f < kRim; ++f) {
    m.faces[f].v[0] = 0;
    m.faces[f].v[1] = static_cast<DWORD>(1 + f);
    m.faces[f].v[2] = static_cast<DWORD>(1 + (f + 1) % kRim);
  }
  return m;
}

Point3 Corner(const Mesh& m, int f, int c) { return m.verts[m.faces[f].v[c]]; }

std::vector<Point3> SequentialNormals(const Mesh& m, bool weighted) {
  std::vector<Point3> sum(static_cast<size_t>(m.getNumVerts()), Point3(0, 0, 0));
  for (int f = 0; f < m.getNumFaces(); ++f) {
    const Point3 p[3] = {Corner(m, f, 0), Corner(m, f, 1), Corner(m, f, 2)};
    const Point3 normal = FaceEdgesAndNormal(p).normal;
    float angle[3];
    CornerAngles(p, angle);
    for (int c = 0; c < 3; ++c) sum[m.faces[f].v[c]] += weighted ? normal * angle[c] : normal;
  }
  for (Point3& n : sum) n = Normalize(n);
  return sum;
}

void SequentialTangents(const Mesh& m, std::vector<Point3>& u, std::vector<Point3>& v) {
  u.assign(static_cast<size_t>(m.getNumVerts()), Point3(0, 0, 0));
  v = u;
  const UVVert* tv = m.mapVerts(1);
  const TVFace* tf = m.mapFaces(1);
  for (int f = 0; f < m.getNumFaces(); ++f) {
    Point3 uDir, vDir;
    TriangleMapGradients(Corner(m, f, 0), Corner(m, f, 1), Corner(m, f, 2), tv[tf[f].t[0]], tv[tf[f].t[1]], tv[tf[f].t[2]], uDir,
                         vDir);
    for (int c = 0; c < 3; ++c) {
      AccumulateTangent(u[m.faces[f].v[c]], uDir);
      AccumulateTangent(v[m.faces[f].v[c]], vDir);
    }
  }
  for (Point3& t : u) t = Normalize(t);
  for (Point3& t : v) t = Normalize(t);
}

// The default algorithm's frames (raw rows, weights refilled), face by face. The blend of
// each tangent depends on the tangent so far, so here the order decides far more than
// rounding.
std::vector<Matrix3> SequentialEdgeBlendFrames(const Mesh& m, bool weighted, std::vector<double>& slots) {
  const size_t n = static_cast<size_t>(m.getNumVerts());
  std::vector<DPoint3> normal(n), tangentA(n), tangentB(n);
  slots.assign(4 * 3 * static_cast<size_t>(m.getNumFaces()), 1.0);
  double* a1 = slots.data();
  double* a2 = a1 + 3 * m.getNumFaces();
  double* b2 = a2 + 3 * m.getNumFaces();
  double* b1 = b2 + 3 * m.getNumFaces();
  for (int f = 0; f < m.getNumFaces(); ++f) {
    const Point3 p[3] = {Corner(m, f, 0), Corner(m, f, 1), Corner(m, f, 2)};
    const DFaceFrame frame = DFaceEdgesAndNormal(p);
    const DPoint3 unit1 = frame.e1, unit2 = frame.e2;
    float angle[3];
    CornerAngles(p, angle);
    for (int c = 0; c < 3; ++c) {
      const size_t v = m.faces[f].v[c];
      const int L = 3 * f + c;
      normal[v] += weighted ? frame.normal * static_cast<double>(angle[c]) : frame.normal;
      BlendTangent(tangentA[v], unit1, unit2, a1[L], a2[L], true);
      BlendTangent(tangentB[v], unit2, unit1, b2[L], b1[L], true);
    }
  }
  std::vector<Matrix3> frames(n);
  for (size_t v = 0; v < n; ++v)
    frames[v] = Inverse(Matrix3(Normalize(tangentA[v]).ToPoint3(), Normalize(tangentB[v]).ToPoint3(),
                                Normalize(normal[v]).ToPoint3(), Point3(0, 0, 0)));
  return frames;
}

bool SameBits(const std::vector<Point3>& a, const std::vector<Point3>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Point3)) == 0;
}

class FaceOrderSums : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetParallelThreads(GetParam()); }
  void TearDown() override { SetParallelThreads(0); }
};

TEST_P(FaceOrderSums, VertexNormalsAddTheirFacesInFaceOrder) {
  const Mesh m = JitteredGrid();
  ASSERT_GT(m.getNumVerts(), kParallelGrain);
  for (bool weighted : {false, true}) {
    std::vector<Point3> normals;
    VertexNormals(m, m.getNumVerts(), weighted, normals);
    EXPECT_TRUE(SameBits(normals, SequentialNormals(m, weighted))) << "weighted " << weighted;
  }
}

TEST_P(FaceOrderSums, MapTangentsAddTheirFacesInFaceOrder) {
  const Mesh m = JitteredGrid();
  std::vector<Point3> u, v, expectedU, expectedV;
  MapGradientTangents(m, m.getNumVerts(), 1, u, v);
  SequentialTangents(m, expectedU, expectedV);
  EXPECT_TRUE(SameBits(u, expectedU));
  EXPECT_TRUE(SameBits(v, expectedV));
}

TEST_P(FaceOrderSums, WeightedEdgeBlendVisitsTheCornersInFaceOrder) {
  for (const auto& [name, m] : {std::pair{"grid", JitteredGrid()}, std::pair{"fan", JitteredFan()}})
    for (bool weighted : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << ", weighted " << weighted);
      Tab<double> a1, a2, b2, b1;
      Tab<Matrix3> u, v;
      WeightedEdgeBlend(m, m.getNumVerts(), {1, weighted ? 1 : 0, 0}, {a1, a2, b2, b1}, u, v);
      std::vector<double> slots;
      const std::vector<Matrix3> expected = SequentialEdgeBlendFrames(m, weighted, slots);
      ASSERT_EQ(u.Count(), m.getNumVerts());
      EXPECT_EQ(std::memcmp(u.data(), expected.data(), expected.size() * sizeof(Matrix3)), 0) << "weighted " << weighted;
      std::vector<double> stored;
      for (const Tab<double>* table : {&a1, &a2, &b2, &b1})
        stored.insert(stored.end(), table->data(), table->data() + table->Count());
      EXPECT_TRUE(stored == slots) << "weighted " << weighted;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, FaceOrderSums, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "AllThreads"; });

}  // namespace
