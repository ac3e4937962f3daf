// The corner lists are kept between evaluations while the faces are unchanged; a change to
// any face, wherever it lies in the face list, builds them again.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "frames/vertex_corners.h"
#include "host/parallel.h"
#include "support/mesh_fixtures.h"

namespace {

// The corners of every vertex in face order, written out from the definition.
std::vector<std::vector<int>> CornersInFaceOrder(const Mesh& m) {
  std::vector<std::vector<int>> lists(static_cast<size_t>(m.getNumVerts()));
  for (int f = 0; f < m.getNumFaces(); ++f)
    for (int k = 0; k < 3; ++k) lists[m.faces[f].v[k]].push_back(3 * f + k);
  return lists;
}

std::vector<std::vector<int>> ListsOf(const VertexCorners& t) {
  std::vector<std::vector<int>> lists(static_cast<size_t>(t.vertexCount));
  for (int v = 0; v < t.vertexCount; ++v)
    for (int c = t.Begin(v); c < t.End(v); ++c) lists[static_cast<size_t>(v)].push_back(t.corners[static_cast<size_t>(c)]);
  return lists;
}

class VertexCornersTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetParallelThreads(GetParam()); }
  void TearDown() override { SetParallelThreads(0); }
};

TEST_P(VertexCornersTest, AChangedFaceAnywhereBuildsTheListsAgain) {
  const Mesh grid = fixtures::Grid(64, 48);
  ASSERT_GT(grid.getNumFaces(), 2 * kParallelGrain);
  const int n = grid.getNumVerts();
  for (int changed : {0, grid.getNumFaces() / 2, grid.getNumFaces() - 1}) {
    Mesh m = grid;
    CornersOf(m, n, n);  // cached for the unchanged faces
    Face& face = m.faces[changed];
    std::swap(face.v[0], face.v[1]);
    EXPECT_EQ(ListsOf(CornersOf(m, n, n)), CornersInFaceOrder(m)) << "face " << changed;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, VertexCornersTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "AllThreads"; });

}  // namespace
