/*
 * Tests a polygon mesh whose edges and vertex lists are derived from its faces. Each test starts
 * from the same strip of two quads; FillInMesh then numbers the edges, links them to faces and
 * vertices, and kills the polygons it cannot use. Selections, maps and per-vertex data are checked
 * on the same strip, including that they keep up when vertices or faces are added.
 */
#include <gtest/gtest.h>

#include "host/mn_mesh.h"

namespace {

// Two quads side by side: 0-1-4-3 and 1-2-5-4.
//   3---4---5
//   |   |   |
//   0---1---2
MNMesh TwoQuads() {
  MNMesh m;
  // Vertices are added row by row, so position (i, j) is vertex 3 * j + i.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) m.NewVert({static_cast<float>(i), static_cast<float>(j), 0});
  m.NewFace({0, 1, 4, 3});
  m.NewFace({1, 2, 5, 4});
  return m;
}

struct EdgeRow {
  int v1, v2, f1, f2;
};

TEST(MNMeshTest, FillInMeshNumbersEdgesInFaceWalkOrder) {
  MNMesh m = TwoQuads();
  ASSERT_TRUE(m.FillInMesh());
  // An edge keeps the direction in which its first face walks it, and f2 is -1 while no second
  // face uses it. The quads have eight sides but share one, which leaves seven edges.
  const EdgeRow expected[] = {{0, 1, 0, -1}, {1, 4, 0, 1},  {4, 3, 0, -1}, {3, 0, 0, -1},
                              {1, 2, 1, -1}, {2, 5, 1, -1}, {5, 4, 1, -1}};
  ASSERT_EQ(m.ENum(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.E(i)->v1, expected[i].v1);
    EXPECT_EQ(m.E(i)->v2, expected[i].v2);
    EXPECT_EQ(m.E(i)->f1, expected[i].f1);
    EXPECT_EQ(m.E(i)->f2, expected[i].f2);
  }
  // The shared edge 1-4 is edge 1 of the first quad and edge 3 (4 -> 1) of the second.
  EXPECT_EQ(m.F(0)->edg[1], 1);
  EXPECT_EQ(m.F(1)->edg[3], 1);
}

TEST(MNMeshTest, VertexListsAreAscending) {
  MNMesh m = TwoQuads();
  m.FillInMesh();
  ASSERT_EQ(m.VEdgeCount(1), 3);
  // Vertex 1 ends edges 0 (0-1), 1 (1-4) and 4 (1-2).
  EXPECT_EQ(m.VEdge(1, 0), 0);
  EXPECT_EQ(m.VEdge(1, 1), 1);
  EXPECT_EQ(m.VEdge(1, 2), 4);
  ASSERT_EQ(m.VFaceCount(4), 2);
  EXPECT_EQ(m.VFace(4, 0), 0);
  EXPECT_EQ(m.VFace(4, 1), 1);
  EXPECT_EQ(m.VEdgeCount(0), 2);
  // An index outside the vertices counts as having no edges.
  EXPECT_EQ(m.VEdgeCount(99), 0);
  EXPECT_EQ(m.VEdgeCount(-1), 0);
}

TEST(MNMeshTest, UnusablePolygonsAreKilledNotRead) {
  MNMesh m = TwoQuads();
  m.NewFace({0, 1});        // too few corners
  m.NewFace({0, 1, 77});    // corner outside the vertices
  m.NewFace({0, 1, 0, 4});  // repeated corner
  // False reports that polygons were killed; the two good quads are still processed, so the seven
  // edges remain.
  EXPECT_FALSE(m.FillInMesh());
  EXPECT_EQ(m.ENum(), 7);
  // Killed polygons are flagged but keep their index, so the numbers of other faces stay valid.
  for (int fi = 2; fi < 5; ++fi) EXPECT_TRUE(m.F(fi)->GetFlag(MN_DEAD));
  EXPECT_FALSE(m.F(0)->GetFlag(MN_DEAD));
}

TEST(MNMeshTest, ThirdPolygonOnAnEdgeGetsItsOwnEdge) {
  MNMesh m = TwoQuads();
  m.NewVert({1, 0, 1});
  m.NewFace({1, 6, 4});
  m.FillInMesh();
  // The triangle walks 1-6, 6-4 and 4-1. Edge 1 already has two faces, so the last side becomes
  // edge 9 beside the new edges 7 and 8.
  EXPECT_EQ(m.ENum(), 7 + 3);
  EXPECT_EQ(m.E(1)->f2, 1);
  EXPECT_EQ(m.E(9)->v1, 4);
  EXPECT_EQ(m.E(9)->v2, 1);
  EXPECT_EQ(m.E(9)->f1, 2);
}

TEST(MNMeshTest, VertexTempSelFollowsTheSelectionLevel) {
  MNMesh m = TwoQuads();
  m.FillInMesh();
  m.V(0)->SetFlag(MN_SEL);
  m.V(2)->SetFlag(MN_SEL);
  m.V(2)->SetFlag(MN_DEAD);
  m.F(1)->SetFlag(MN_SEL);
  m.E(0)->SetFlag(MN_SEL);

  EXPECT_EQ(m.VertexTempSel().NumberSet(), 5);  // object level: all but the dead one
  m.selLevel = MNM_SL_VERTEX;
  BitArray sel = m.VertexTempSel();
  // Vertex 2 is selected as well, but being dead it is left out.
  EXPECT_EQ(sel.NumberSet(), 1);
  EXPECT_TRUE(sel[0]);
  m.selLevel = MNM_SL_FACE;
  sel = m.VertexTempSel();
  EXPECT_EQ(sel.NumberSet(), 3);  // 1, 5, 4; 2 is dead
  EXPECT_FALSE(sel[2]);
  m.selLevel = MNM_SL_EDGE;
  sel = m.VertexTempSel();
  // Edge 0 joins vertices 0 and 1.
  EXPECT_EQ(sel.NumberSet(), 2);
  EXPECT_TRUE(sel[0] && sel[1]);
}

TEST(MNMeshTest, MapsAndVertexData) {
  MNMesh m = TwoQuads();
  EXPECT_EQ(m.MNum(), 2);
  EXPECT_FALSE(m.MapActive(1));
  m.InitMap(3);
  // Maps are indexed by number, so making map 3 extends the count to 4, slots 0 to 3.
  EXPECT_EQ(m.MNum(), 4);
  ASSERT_TRUE(m.MapActive(3));
  EXPECT_EQ(m.M(3)->VNum(), 6);
  // A new map starts as a copy of the mesh's own positions and face corners.
  EXPECT_EQ(m.M(3)->v[5], m.P(5));
  EXPECT_EQ(m.M(3)->f[1].tv, m.F(1)->vtx);
  EXPECT_TRUE(m.M(3)->Consistent(m.f));
  m.NewFace({0, 4, 3});
  // A face added to the mesh must also be added to the active map, or their face lists would no
  // longer correspond.
  EXPECT_EQ(m.M(3)->FNum(), 3);
  EXPECT_EQ(m.M(3)->f[2].Deg(), 3);
  EXPECT_TRUE(m.M(3)->Consistent(m.f));
  m.M(3)->f[2].tv[1] = 6;  // no such map vertex
  EXPECT_FALSE(m.M(3)->Consistent(m.f));
  m.M(3)->f[2].tv.SetCount(2);
  EXPECT_FALSE(m.M(3)->Consistent(m.f));
  m.freeMap(3);
  EXPECT_FALSE(m.MapActive(3));
  EXPECT_EQ(m.M(-1), nullptr);
  EXPECT_EQ(m.M(4), nullptr);

  EXPECT_EQ(m.vertexFloat(MNM_VDATA_SELECT), nullptr);
  m.setVDataSupport(MNM_VDATA_SELECT);
  ASSERT_NE(m.vertexFloat(MNM_VDATA_SELECT), nullptr);
  m.NewVert({9, 9, 9});
  // Vertex data in use grows with the mesh: six vertices plus the new one.
  EXPECT_EQ(m.vDataCount(MNM_VDATA_SELECT), 7);
}

}  // namespace
