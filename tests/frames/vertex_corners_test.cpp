// The corner lists are kept between evaluations while the faces are unchanged; a change to
// any face, wherever it lies in the face list, builds them again.
#include <gtest/gtest.h>

#include <algorithm>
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

// The widest block span from the definition: over every aligned block of vertices, the
// faces from the first to the last that any corner of the block reaches.
int WidestBlockSpan(const Mesh& m) {
  const std::vector<std::vector<int>> lists = CornersInFaceOrder(m);
  int widest = 0;
  for (size_t first = 0; first < lists.size(); first += kFaceSpanBlock) {
    int low = m.getNumFaces(), high = -1;
    for (size_t v = first; v < std::min(lists.size(), first + kFaceSpanBlock); ++v)
      for (const int corner : lists[v]) low = std::min(low, corner / 3), high = std::max(high, corner / 3);
    if (high >= 0) widest = std::max(widest, high - low + 1);
  }
  return widest;
}

TEST_P(VertexCornersTest, TheWidestBlockSpanCoversEveryBlocksFaces) {
  Mesh reversed = fixtures::Grid(40, 30);
  std::reverse(reversed.faces.begin(), reversed.faces.end());
  Mesh loose = fixtures::Grid(40, 30);  // a further 200 vertices no face reaches
  loose.setNumVerts(loose.getNumVerts() + 200);
  Mesh joined = fixtures::Grid(40, 30);  // the first vertex also at the end of the face list
  joined.setNumFaces(joined.getNumFaces() + 1);
  Face& last = joined.faces[joined.getNumFaces() - 1];
  last.v[0] = 0, last.v[1] = 1, last.v[2] = 41;
  for (const auto& [name, m] :
       {std::pair{"grid", fixtures::Grid(40, 30)}, std::pair{"faces reversed", reversed}, std::pair{"loose vertices", loose},
        std::pair{"joined ends", joined}, std::pair{"empty", Mesh()}}) {
    const VertexCorners& t = CornersOf(m, m.getNumVerts(), m.getNumVerts());
    EXPECT_EQ(t.maxFaceSpan, WidestBlockSpan(m)) << name;
  }
}

// Walking forward through the faces, the blocks measure every face exactly once; reversed,
// each block measures its whole span, much of it measured before by the block before it.
TEST_P(VertexCornersTest, TheWindowMeasuresEachFaceOnceWhenTheBlocksWalkForward) {
  const Mesh grid = fixtures::Grid(40, 30);
  Mesh reversed = grid;
  std::reverse(reversed.faces.begin(), reversed.faces.end());
  const int n = grid.getNumVerts();
  EXPECT_EQ(CornersOf(grid, n, n).windowMeasures, grid.getNumFaces());
  EXPECT_GT(CornersOf(reversed, n, n).windowMeasures, reversed.getNumFaces());
  EXPECT_EQ(CornersOf(Mesh(), 0, 0).windowMeasures, 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, VertexCornersTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "AllThreads"; });

}  // namespace
