#include <gtest/gtest.h>

#include "host/adj_edge_list.h"
#include "support/mesh_fixtures.h"

namespace {

TEST(AdjEdgeListTest, EntriesFollowTheFaceWalk) {
  // Faces (0,1,2) and (0,2,3): the diagonal 0-2 is met as (2,0) in face 0 first.
  const AdjEdgeList list(fixtures::FlatSquare());
  const MEdge expected[] = {
      {{0, 1}, {0, UNDEFINED}}, {{1, 2}, {0, UNDEFINED}}, {{2, 0}, {0, 1}}, {{2, 3}, {1, UNDEFINED}}, {{3, 0}, {1, UNDEFINED}}};
  ASSERT_EQ(list.edges.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.edges[i], expected[i]) << i;
  EXPECT_EQ(list.FindEdge(0, 2), 2);
  EXPECT_EQ(list.FindEdge(2, 0), 2);
  EXPECT_EQ(list.FindEdge(1, 3), -1);
  EXPECT_EQ(list.FindEdge(0, 9), -1);
  EXPECT_EQ(list.FaceEdge(1, 0), 2);
  EXPECT_EQ(list.FaceEdge(1, 2), 4);
  EXPECT_EQ(list.FaceEdge(2, 0), -1);
}

TEST(AdjEdgeListTest, SharedEdgesOnceAndBadFacesSkipped) {
  Mesh m = fixtures::Grid(3, 3);
  const AdjEdgeList grid(m);
  EXPECT_EQ(grid.edges.Count(), 16);  // 12 quad edges, 4 diagonals
  for (const MEdge& e : grid.edges) EXPECT_EQ(grid.FindEdge(e.v[0], e.v[1]), &e - grid.edges.data());

  // A third face on edge 0-1 is not recorded; a face with a bad corner adds nothing.
  m = fixtures::FlatSquare();
  m.setNumVerts(5);
  m.setNumFaces(4);
  m.faces[2].setVerts(1, 0, 4);
  m.faces[3].setVerts(0, 1, 70);
  const AdjEdgeList odd(m);
  EXPECT_EQ(odd.edges.Count(), 7);
  EXPECT_EQ(odd.edges[0].f[1], 2u);
  EXPECT_EQ(odd.FaceEdge(3, 0), -1);
}

}  // namespace
