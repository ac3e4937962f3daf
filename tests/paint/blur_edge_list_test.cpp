/*
 * Checks the edge list and per-vertex valences that the blur builders leave on a modifier. The
 * triangle builder drops an edge hidden on either side, the polygon builder takes every edge, and
 * the node entry point accepts both object types but reads triangle meshes as polygons. Each build
 * replaces the previous lists. Messages go to a static log, so a test clears it before the call it
 * watches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/poly_object.h"
#include "paint/blur_edge_list.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

std::vector<int32_t> Valences(const kelvane& mod) { return mod.blurValence.vec(); }

TEST(BlurEdgeListTest, HiddenDiagonalsAreLeftOutAndValencesCountQuadEdges) {
  kelvane mod;
  fixtures::TestScene::ClearLogs();
  BuildBlurEdgeListTri(mod, fixtures::Grid(3, 3));
  EXPECT_EQ(fixtures::TestScene::Listener(), std::vector<std::wstring>{L"BuildBlurEdgeList mesh\n"});
  // Corners 2, border middles 3, the centre 4.
  EXPECT_EQ(Valences(mod), (std::vector<int32_t>{2, 3, 2, 3, 4, 3, 2, 3, 2}));
  // Six horizontal and six vertical grid edges; the valences above add up to 24, two per edge.
  ASSERT_EQ(mod.blurEdges.Count(), 12);
  // Adjacent-edge order without the diagonals (0,4) (1,5) (3,7) (4,8): face 0 = (0,1,4)
  // gives 0-1, 1-4; face 1 = (0,4,3) gives 4-3, 3-0; face 2 = (1,2,5) gives 1-2, 2-5; ...
  const BlurEdge first[] = {{0, 1}, {1, 4}, {4, 3}, {3, 0}, {1, 2}, {2, 5}, {5, 4}};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(mod.blurEdges[i], first[i]) << i;
  // Grid neighbours differ by 1 or 3, so a difference of 4 marks a diagonal such as 0-4. The ends
  // are sorted first because edges are stored in face direction, as in 4-3.
  for (const BlurEdge& e : mod.blurEdges) {
    const int lo = std::min(e.a, e.b), hi = std::max(e.a, e.b);
    EXPECT_FALSE(hi - lo == 4) << "diagonal " << lo << "-" << hi;
  }
}

TEST(BlurEdgeListTest, OneSidedHiddenEdgeIsRemovedAndValenceTruncates) {
  Mesh square = fixtures::FlatSquare();
  square.faces[1].setEdgeVisFlags(true, true, true);  // the diagonal hidden in face 0 only
  kelvane mod;
  BuildBlurEdgeListTri(mod, square);
  // Vertices 0 and 2: three entries (6) less one hidden side (5), halved to 2.
  EXPECT_EQ(Valences(mod), (std::vector<int32_t>{2, 2, 2, 2}));
  // One hidden side is enough to drop the whole diagonal, so the four border edges remain.
  ASSERT_EQ(mod.blurEdges.Count(), 4);
  EXPECT_EQ(mod.blurEdges[1], (BlurEdge{1, 2}));
  EXPECT_EQ(mod.blurEdges[2], (BlurEdge{2, 3}));

  // All visible: the diagonal stays and counts.
  square.faces[0].setEdgeVisFlags(true, true, true);
  // Building again on the same modifier starts afresh: 5 edges result, not 4 + 5.
  BuildBlurEdgeListTri(mod, square);
  EXPECT_EQ(Valences(mod), (std::vector<int32_t>{3, 2, 3, 2}));
  EXPECT_EQ(mod.blurEdges.Count(), 5);
}

TEST(BlurEdgeListTest, PolygonListTakesEveryEdgeInEdgeOrder) {
  MNMesh m;
  for (int i = 0; i < 6; ++i) m.NewVert({static_cast<float>(i % 3), static_cast<float>(i / 3), 0});
  m.NewFace({0, 1, 4, 3});
  m.NewFace({1, 2, 5, 4});
  m.FillInMesh();
  m.E(2)->SetFlag(MN_EDGE_INVIS);  // flags are not consulted
  kelvane mod;
  fixtures::TestScene::ClearLogs();
  BuildBlurEdgeListPoly(mod, m);
  EXPECT_EQ(fixtures::TestScene::Listener(), std::vector<std::wstring>{L"BuildBlurEdgeList poly\n"});
  EXPECT_EQ(Valences(mod), (std::vector<int32_t>{2, 3, 2, 2, 3, 2}));
  // Two quads have 8 sides and share 1-4, which leaves 7 edges, the invisible one included.
  ASSERT_EQ(mod.blurEdges.Count(), m.ENum());
  for (int e = 0; e < m.ENum(); ++e) EXPECT_EQ(mod.blurEdges[e], (BlurEdge{m.E(e)->v1, m.E(e)->v2}));

  // A mesh whose edges were never filled in is read through a filled copy.
  MNMesh unfilled;
  for (int i = 0; i < 3; ++i) unfilled.NewVert({static_cast<float>(i), 0, 0});
  unfilled.NewFace({0, 1, 2});
  BuildBlurEdgeListPoly(mod, unfilled);
  EXPECT_EQ(Valences(mod), (std::vector<int32_t>{2, 2, 2}));
  EXPECT_EQ(mod.blurEdges.Count(), 3);
}

TEST(BlurEdgeListTest, FromNodeKeepsThePolygonFormOfATriangleMesh) {
  fixtures::TestScene scene(fixtures::Grid(2, 2));
  INode* node = scene.AddMeshNode(L"square", fixtures::Grid(2, 2));
  fixtures::TestScene::ClearLogs();
  BuildBlurEdgeListFromNode(*scene.mod, node);
  EXPECT_EQ(fixtures::TestScene::Listener(),
            (std::vector<std::wstring>{L"BuildBlurEdgeList from node...\n", L"BuildBlurEdgeList mesh\n"}));
  // Triangles become polygons as they are, so the diagonal is an edge of the kept list.
  EXPECT_EQ(Valences(*scene.mod), (std::vector<int32_t>{3, 2, 2, 3}));
  // Four sides plus the diagonal 0-3, which also raises the valence of vertices 0 and 3 to 3.
  EXPECT_EQ(scene.mod->blurEdges.Count(), 5);

  auto* poly = new PolyObject();
  for (int i = 0; i < 4; ++i) poly->mm.NewVert({static_cast<float>(i % 2), static_cast<float>(i / 2), 0});
  // Vertices are numbered row by row, so the outline runs 0, 1, 3, 2; in plain number order two
  // sides would cross.
  poly->mm.NewFace({0, 1, 3, 2});
  poly->mm.FillInMesh();
  INode* polyNode = scene.scene.CreateNode(L"quad", poly);
  fixtures::TestScene::ClearLogs();
  BuildBlurEdgeListFromNode(*scene.mod, polyNode);
  EXPECT_EQ(fixtures::TestScene::Listener(),
            (std::vector<std::wstring>{L"BuildBlurEdgeList from node...\n", L"BuildBlurEdgeList poly\n"}));
  EXPECT_EQ(Valences(*scene.mod), (std::vector<int32_t>{2, 2, 2, 2}));

  fixtures::TestScene::ClearLogs();
  BuildBlurEdgeListFromNode(*scene.mod, nullptr);
  EXPECT_EQ(fixtures::TestScene::Listener(), std::vector<std::wstring>{L"BuildBlurEdgeList from node...\n"});
  // A null node logs the first message and leaves the lists untouched: these 4 valences are still
  // the quad's.
  EXPECT_EQ(scene.mod->blurValence.Count(), 4);
}

}  // namespace
