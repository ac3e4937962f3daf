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

// Each way of writing a face, after the lists were cached for the mesh and looked up again
// unchanged (which a mesh whose faces nothing wrote passes without a comparison).
const std::vector<std::pair<const char*, void (*)(Mesh&, int)>> kFaceWrites = {
    {"index", [](Mesh& m, int f) { std::swap(m.faces[f].v[0], m.faces[f].v[1]); }},
    {"data", [](Mesh& m, int f) { std::swap(m.faces.data()[f].v[0], m.faces.data()[f].v[1]); }},
    {"vector", [](Mesh& m, int f) { std::swap(m.faces.vec()[f].v[0], m.faces.vec()[f].v[1]); }},
    {"assigned",
     [](Mesh& m, int f) {
       Mesh other = m;
       std::swap(other.faces[f].v[0], other.faces[f].v[1]);
       m.faces = other.faces;
     }},
};

TEST_P(VertexCornersTest, AChangedFaceAnywhereBuildsTheListsAgain) {
  const Mesh grid = fixtures::Grid(64, 48);
  ASSERT_GT(grid.getNumFaces(), 2 * kParallelGrain);
  const int n = grid.getNumVerts();
  for (const auto& [way, write] : kFaceWrites)
    for (int changed : {0, grid.getNumFaces() / 2, grid.getNumFaces() - 1}) {
      Mesh m = grid;
      CornersOf(m, n, n);  // cached for the unchanged faces
      CornersOf(m, n, n);  // and found unchanged
      write(m, changed);
      EXPECT_EQ(ListsOf(CornersOf(m, n, n)), CornersInFaceOrder(m)) << way << ", face " << changed;
    }
}

TEST_P(VertexCornersTest, ACopyOfTheCachedMeshGetsItsLists) {
  Mesh m = fixtures::Grid(64, 48);
  const int n = m.getNumVerts();
  CornersOf(m, n, n);
  const Mesh copy = m;
  std::swap(m.faces[7].v[0], m.faces[7].v[1]);
  CornersOf(m, n, n);  // the lists of the written mesh
  EXPECT_EQ(ListsOf(CornersOf(copy, n, n)), CornersInFaceOrder(copy));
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
