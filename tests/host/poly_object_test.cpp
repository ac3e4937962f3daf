#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/parallel.h"
#include "host/poly_object.h"
#include "support/mesh_fixtures.h"

namespace {

// A quad 0-1-2-3 and a pentagon 1-4-5-6-2 sharing edge 1-2, with map 1 per corner (map
// vertices not shared between the polygons).
MNMesh QuadAndPentagon() {
  // There are 7 vertices but 9 map vertices, one for each of the 4 + 5 corners. A conversion that
  // used vertex indices for the map would therefore fail the expected tables. The x of each map
  // vertex is its own index.
  MNMesh m;
  const Point3 p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 1, 0}, {2, 1, 0}};
  for (const Point3& q : p) m.NewVert(q);
  m.NewFace({0, 1, 2, 3});
  m.NewFace({1, 4, 5, 6, 2});
  m.FillInMesh();
  m.InitMap(1);
  MNMap& map = *m.M(1);
  // The map vertices must exist before the loop writes them by index.
  map.setNumVerts(9);
  for (int i = 0; i < 9; ++i) map.v[i] = {static_cast<float>(i), 0, 0};
  map.f[0].tv = Tab<int>{0, 1, 2, 3};
  map.f[1].tv = Tab<int>{4, 5, 6, 7, 8};
  return m;
}

// A stack evaluated again copies its base object into the last result: the copy keeps the
// storage it has, carries the validities, and only objects of the same class take it.
TEST(PolyObjectTest, CopyFromCopiesIntoTheStorageItHasAndRefusesOtherClasses) {
  PolyObject from;
  from.mm = QuadAndPentagon();
  from.SetChannelValidity(GEOM_CHAN_NUM, Interval(0, 10));
  PolyObject into;
  into.mm = QuadAndPentagon();
  // Makes room well beyond the seven vertices. The data pointer is taken after this, so finding it
  // unchanged later shows that the copy did not allocate again.
  into.mm.v.Resize(100);
  // Spoils one vertex, so the later position check can pass only if data was really copied.
  into.mm.v[0].p = {9, 9, 9};
  const MNVert* storage = into.mm.v.vec().data();
  ASSERT_TRUE(into.CopyFrom(from));
  EXPECT_EQ(into.mm.v.vec().data(), storage);
  EXPECT_EQ(into.mm.v[0].p, from.mm.v[0].p);
  EXPECT_EQ(into.mm.FNum(), 2);
  EXPECT_EQ(into.mm.f[1].vtx, from.mm.f[1].vtx);
  EXPECT_EQ(into.ChannelValidity(0, GEOM_CHAN_NUM), Interval(0, 10));
  TriObject tri;
  EXPECT_FALSE(into.CopyFrom(tri));
  EXPECT_FALSE(tri.CopyFrom(from));
}

// Converting to its own class returns the object itself, which the caller must not delete as a
// second object. A clone is a new object that the caller owns, and an unsupported class gives
// null.
TEST(PolyObjectTest, ClassesAndConversionTargets) {
  PolyObject poly;
  EXPECT_TRUE(poly.IsSubClassOf(polyObjectClassID));
  EXPECT_TRUE(poly.IsSubClassOf(defObjectClassID));
  EXPECT_TRUE(poly.IsSubClassOf(mapObjectClassID));
  EXPECT_FALSE(poly.IsSubClassOf(triObjectClassID));
  EXPECT_TRUE(poly.CanConvertToType(triObjectClassID));
  EXPECT_EQ(poly.ConvertToType(0, polyObjectClassID), &poly);
  EXPECT_EQ(poly.ConvertToType(0, patchObjectClassID), nullptr);
  std::unique_ptr<Object> clone(poly.CloneObject());
  EXPECT_NE(dynamic_cast<PolyObject*>(clone.get()), nullptr);
}

TEST(PolyObjectTest, QuadBecomesTwoTrianglesWithHiddenDiagonalAndBack) {
  MNMesh quad;
  for (const Point3& q : {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)}) quad.NewVert(q);
  quad.NewFace({0, 1, 2, 3});
  quad.FillInMesh();
  Mesh tri;
  MNMeshToMesh(quad, tri);
  ASSERT_EQ(tri.getNumFaces(), 2);
  EXPECT_EQ(tri.faces[0].v[0], 0u);
  EXPECT_EQ(tri.faces[0].v[1], 1u);
  EXPECT_EQ(tri.faces[0].v[2], 2u);
  EXPECT_EQ(tri.faces[1].v[0], 0u);
  EXPECT_EQ(tri.faces[1].v[1], 2u);
  EXPECT_EQ(tri.faces[1].v[2], 3u);
  // The diagonal 0-2 is edge C of the first triangle and edge A of the second.
  EXPECT_EQ(tri.faces[0].flags & EDGE_ALL, EDGE_A | EDGE_B);
  EXPECT_EQ(tri.faces[1].flags & EDGE_ALL, EDGE_B | EDGE_C);

  MNMesh back;
  MeshToMNMesh(tri, back);
  ASSERT_EQ(back.FNum(), 2);
  // Four sides and one diagonal, which the two triangles share.
  ASSERT_EQ(back.ENum(), 5);
  int hidden = 0;
  for (int i = 0; i < back.ENum(); ++i) {
    const MNEdge& e = *back.E(i);
    if (e.GetFlag(MN_EDGE_INVIS)) {
      ++hidden;
      // The direction of the edge is left open, so its ends are compared as smallest and largest.
      EXPECT_EQ(std::min(e.v1, e.v2), 0);
      EXPECT_EQ(std::max(e.v1, e.v2), 2);
      // The second face is 1, so the diagonal joins both triangles and is not a border.
      EXPECT_EQ(e.f2, 1);
    }
  }
  EXPECT_EQ(hidden, 1);
  // Triangle form again: the hidden diagonal stays hidden.
  Mesh again;
  MNMeshToMesh(back, again);
  EXPECT_EQ(again.faces, tri.faces);
}

TEST(PolyObjectTest, PolygonsFanFromTheirFirstCornerKeepingNumberingAndMaps) {
  const MNMesh m = QuadAndPentagon();
  Mesh tri;
  MNMeshToMesh(m, tri);
  ASSERT_EQ(tri.getNumVerts(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tri.verts[i], m.P(i));
  ASSERT_EQ(tri.getNumFaces(), 2 + 3);
  const DWORD fan[5][3] = {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 6}, {1, 6, 2}};
  // Edge A runs from corner 0 to 1, B from 1 to 2 and C from 2 to 0. In the middle triangle 1-5-6
  // both 1-5 and 6-1 are diagonals, so only B is visible. The first triangle of a fan also shows A
  // and the last also shows C.
  const DWORD vis[5] = {EDGE_A | EDGE_B, EDGE_B | EDGE_C, EDGE_A | EDGE_B, EDGE_B, EDGE_B | EDGE_C};
  // Fans the map corners in the same way: the pentagon's map vertices 4 to 8 all fan from 4.
  const DWORD mapFan[5][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8}};
  ASSERT_TRUE(tri.mapSupport(1));
  EXPECT_FALSE(tri.mapSupport(0));
  EXPECT_EQ(tri.getNumMapVerts(1), 9);
  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE(f);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(tri.faces[f].v[k], fan[f][k]);
      EXPECT_EQ(tri.mapFaces(1)[f].t[k], mapFan[f][k]);
    }
    EXPECT_EQ(tri.faces[f].flags & EDGE_ALL, vis[f]);
  }
}

TEST(PolyObjectTest, SelectionsAndSoftSelectionSurviveBothWays) {
  MNMesh m = QuadAndPentagon();
  m.selLevel = MNM_SL_VERTEX;
  m.V(3)->SetFlag(MN_SEL);
  m.V(5)->SetFlag(MN_SEL);
  m.F(1)->SetFlag(MN_SEL);
  // The channel must be switched on before its values are written.
  m.setVDataSupport(MNM_VDATA_SELECT);
  for (int i = 0; i < m.VNum(); ++i) m.vertexFloat(MNM_VDATA_SELECT)[i] = 0.1f * static_cast<float>(i);

  Mesh tri;
  MNMeshToMesh(m, tri);
  EXPECT_EQ(tri.selLevel, MESH_VERTEX);
  EXPECT_EQ(tri.VertexTempSel(), m.VertexTempSel());
  ASSERT_TRUE(tri.vDataSupport(VDATA_SELECT));
  // Exact comparison is intended, because the values are carried over and not computed again.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tri.vertexFloat(VDATA_SELECT)[i], 0.1f * static_cast<float>(i));
  EXPECT_FALSE(tri.faceSel[0]);
  // The selected pentagon gives triangles 2, 3 and 4, and each of them inherits the selection.
  EXPECT_TRUE(tri.faceSel[2] && tri.faceSel[3] && tri.faceSel[4]);

  MNMesh back;
  MeshToMNMesh(tri, back);
  EXPECT_EQ(back.selLevel, MNM_SL_VERTEX);
  EXPECT_EQ(back.VertexTempSel(), m.VertexTempSel());
  ASSERT_TRUE(back.vDataSupport(MNM_VDATA_SELECT));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(back.vertexFloat(MNM_VDATA_SELECT)[i], 0.1f * static_cast<float>(i));
  // Polygons now match triangles one to one, so index 2 is part of the old pentagon and index 1 is
  // half of the unselected quad.
  EXPECT_TRUE(back.F(2)->GetFlag(MN_SEL));
  EXPECT_FALSE(back.F(1)->GetFlag(MN_SEL));
}

// A grid of 3 by 3 vertices has 4 cells and so 8 triangles. Since triangles are not merged, the
// round trip must give back equal vertices, faces and map.
TEST(PolyObjectTest, TriangleMeshKeepsNumberingMapsAndHiddenEdgesAsPolygons) {
  const Mesh grid = fixtures::Grid(3, 3);
  MNMesh poly;
  MeshToMNMesh(grid, poly);
  ASSERT_EQ(poly.VNum(), 9);
  ASSERT_EQ(poly.FNum(), grid.getNumFaces());
  for (int f = 0; f < poly.FNum(); ++f)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(poly.F(f)->vtx[k], static_cast<int>(grid.faces[f].v[k]));
  // 12 quad edges and 4 hidden diagonals.
  EXPECT_EQ(poly.ENum(), 16);
  int hidden = 0;
  for (int i = 0; i < poly.ENum(); ++i) hidden += poly.E(i)->GetFlag(MN_EDGE_INVIS) ? 1 : 0;
  EXPECT_EQ(hidden, 4);
  ASSERT_TRUE(poly.MapActive(1));
  EXPECT_FALSE(poly.MapActive(0));
  EXPECT_EQ(poly.M(1)->VNum(), 9);
  for (int f = 0; f < poly.FNum(); ++f)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(poly.M(1)->f[f].tv[k], static_cast<int>(grid.mapFaces(1)[f].t[k]));

  Mesh back;
  MNMeshToMesh(poly, back);
  EXPECT_EQ(back.verts, grid.verts);
  EXPECT_EQ(back.faces, grid.faces);
  EXPECT_EQ(back.Map(1), grid.Map(1));
}

TEST(PolyObjectTest, InconsistentMapsAndBadPolygonsAreNotCarried) {
  MNMesh m = QuadAndPentagon();
  // One bad index drops the whole map, not just the polygon that uses it.
  m.M(1)->f[1].tv[2] = 40;  // beyond the map's vertices
  m.NewFace({0, 3, 99});    // corner beyond the vertices, never filled in
  Mesh tri;
  MNMeshToMesh(m, tri);
  EXPECT_FALSE(tri.mapSupport(1));
  // The quad gives 2 triangles and the pentagon 3; the polygon with corner 99 adds none.
  EXPECT_EQ(tri.getNumFaces(), 5);

  Mesh broken = fixtures::FlatSquare();
  broken.faces[1].v[2] = 1000;
  broken.mapFaces(1)[0].t[0] = 50;
  MNMesh poly;
  MeshToMNMesh(broken, poly);
  // The bad triangle stays in place as a dead polygon, so the count is still 2 and later faces
  // would keep their numbers.
  EXPECT_TRUE(poly.F(1)->GetFlag(MN_DEAD));
  EXPECT_EQ(poly.FNum(), 2);
  EXPECT_FALSE(poly.MapActive(1));
}

// A triangle form kept between evaluations is converted into again: whatever it held,
// larger or smaller, with other maps, selections or vertex data, it becomes what a
// conversion into a fresh mesh gives.
TEST(PolyObjectTest, ConvertingIntoAUsedMeshGivesAFreshConversion) {
  MNMesh rich = QuadAndPentagon();
  rich.selLevel = MNM_SL_FACE;
  rich.V(2)->SetFlag(MN_SEL);
  rich.F(1)->SetFlag(MN_SEL);
  rich.setVDataSupport(MNM_VDATA_SELECT);
  rich.InitMap(3);
  MNMesh bare;
  MeshToMNMesh(fixtures::Grid(3, 3), bare);
  MNMesh large;
  MeshToMNMesh(fixtures::Grid(9, 7), large);
  Mesh kept;
  for (const MNMesh* poly : {&rich, &bare, &large, &rich, &bare}) {
    MNMeshToMesh(*poly, kept);
    Mesh fresh;
    MNMeshToMesh(*poly, fresh);
    EXPECT_EQ(kept, fresh) << poly->VNum() << " vertices";
  }
}

// Every way of writing a polygon mesh's parts, each of which the triangle form shows.
const std::vector<std::pair<const char*, std::function<void(MNMesh&)>>>& PolygonMeshWrites() {
  static const std::vector<std::pair<const char*, std::function<void(MNMesh&)>>> writes = {
      {"position", [](MNMesh& m) { m.P(3).x += 1.0f; }},
      {"vertex flag", [](MNMesh& m) { m.V(2)->SetFlag(MN_SEL); }},
      {"vertex table", [](MNMesh& m) { m.v.vec()[1].p.y = 5.0f; }},
      {"polygon flag", [](MNMesh& m) { m.f[1].SetFlag(MN_SEL); }},
      {"polygon smoothing", [](MNMesh& m) { m.F(0)->smGroup = 4; }},
      {"polygon corners",
       [](MNMesh& m) {
         std::swap(m.f[0].vtx[1], m.f[0].vtx[3]);
         m.FillInMesh();
       }},
      {"new polygon",
       [](MNMesh& m) {
         m.NewFace({3, 2, 6});
         m.FillInMesh();
       }},
      {"edge flag", [](MNMesh& m) { m.E(0)->SetFlag(MN_EDGE_INVIS); }},
      {"map vertex", [](MNMesh& m) { m.M(1)->v[0].x = 7.0f; }},
      {"map face", [](MNMesh& m) { m.M(1)->f[0].tv[0] = 2; }},
      {"new map", [](MNMesh& m) { m.InitMap(2); }},
      {"freed map", [](MNMesh& m) { m.freeMap(1); }},
      {"vertex data",
       [](MNMesh& m) {
         m.setVDataSupport(MNM_VDATA_SELECT);
         m.vertexFloat(MNM_VDATA_SELECT)[1] = 0.5f;
       }},
      {"vertex data dropped", [](MNMesh& m) { m.setVDataSupport(MNM_VDATA_SELECT, false); }},
      {"vertex count",
       [](MNMesh& m) {
         m.NewVert({4, 4, 0});
       }},
      {"selection level", [](MNMesh& m) { m.selLevel = MNM_SL_FACE; }},
  };
  return writes;
}

// QuadAndPentagon with soft selection, for writes that drop it.
MNMesh SoftlySelected() {
  MNMesh m = QuadAndPentagon();
  m.setVDataSupport(MNM_VDATA_SELECT);
  for (int i = 0; i < m.VNum(); ++i) m.vertexFloat(MNM_VDATA_SELECT)[i] = 0.125f * static_cast<float>(i);
  return m;
}

// The host copies a base into its last result frame after frame, skipping what neither
// wrote since the last copy; a write on either side is copied again.
TEST(PolyObjectTest, AssignChangedCopiesAgainWhatEitherSideWrote) {
  for (const auto& [what, write] : PolygonMeshWrites())
    for (const bool sourceSide : {true, false}) {
      MNMesh base = SoftlySelected();
      MNMesh result;
      result.AssignChanged(base);
      result.AssignChanged(base);  // nothing to copy
      ASSERT_TRUE(result == base);
      write(sourceSide ? base : result);
      result.AssignChanged(base);
      EXPECT_TRUE(result == base) << what << (sourceSide ? ", written in the base" : ", written in the result");
    }
}

// A kept triangle form, converted again after any write to the polygon mesh or to the form
// itself, is what a fresh conversion gives.
TEST(PolyObjectTest, AKeptTriangleFormIsAFreshConversionAfterEveryWrite) {
  std::vector<std::pair<const char*, std::function<void(MNMesh&, Mesh&)>>> writes;
  for (const auto& [what, write] : PolygonMeshWrites()) writes.push_back({what, [write](MNMesh& m, Mesh&) { write(m); }});
  writes.push_back({"form's face", [](MNMesh&, Mesh& t) { t.faces[0].v[0] = 5; }});
  writes.push_back({"form's face selection", [](MNMesh&, Mesh& t) { t.faceSel.Set(0); }});
  writes.push_back({"form's edge selection", [](MNMesh&, Mesh& t) { t.edgeSel.Set(2); }});
  writes.push_back({"form's map", [](MNMesh&, Mesh& t) { t.mapVerts(1)[0].x = 9.0f; }});
  writes.push_back({"form's vertex count", [](MNMesh&, Mesh& t) { t.setNumVerts(3); }});
  for (const auto& [what, write] : writes) {
    MNMesh base = SoftlySelected();
    MNMesh poly;
    poly.AssignChanged(base);  // a result, as the host evaluates one
    KeptTriangleForm form;
    form.Convert(poly);
    poly.AssignChanged(base);
    Mesh& kept = form.Convert(poly);
    write(poly, kept);
    Mesh fresh;
    MNMeshToMesh(poly, fresh);
    EXPECT_EQ(form.Convert(poly), fresh) << what;
  }
}

// A mesh whose vertices the threads convert in parts of whole selection words: positions
// and selected vertices on both sides of word and part boundaries come out as one thread
// would give them, converted whole and converted again by their vertices alone.
TEST(PolyObjectTest, TheVerticesOfALargeMeshAreConvertedInParts) {
  MNMesh poly;
  MeshToMNMesh(fixtures::Grid(520, 520), poly);
  const int n = poly.VNum();
  const int part = kParallelGrain * BitArray::kWordBits;
  ASSERT_GT(n, 2 * part);
  const auto writeVertices = [&](float shift) {
    for (int i = 0; i < n; ++i) poly.P(i).z = shift + 0.001f * static_cast<float>(i);
    for (int i : {0, 63, 64, part - 1, part, part + 1, 2 * part + 7, n - 1}) poly.V(i)->SetFlag(MN_SEL);
  };
  writeVertices(0.0f);
  KeptTriangleForm form;
  for (const float shift : {0.0f, 2.0f}) {
    writeVertices(shift);
    const Mesh& t = form.Convert(poly);
    int wrong = 0;
    for (int i = 0; i < n; ++i) wrong += t.verts[i] == poly.P(i) && t.vertSel[i] == poly.V(i)->GetFlag(MN_SEL) ? 0 : 1;
    EXPECT_EQ(wrong, 0) << "shift " << shift;
  }
}

TEST(PolyObjectTest, ObjectConversionsAreNewObjectsWithValidities) {
  std::unique_ptr<TriObject> tri(fixtures::MakeTriObject(fixtures::FlatSquare()));
  tri->SetChannelValidity(GEOM_CHAN_NUM, Interval(0, 160));
  Object* converted = tri->ConvertToType(0, polyObjectClassID);
  ASSERT_NE(converted, tri.get());
  // Ownership is taken before the cast is checked, so a failed assertion does not leak the new
  // object.
  std::unique_ptr<Object> owned(converted);
  auto* poly = dynamic_cast<PolyObject*>(converted);
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->ChannelValidity(0, GEOM_CHAN_NUM), Interval(0, 160));
  EXPECT_EQ(poly->GetMesh().VNum(), 4);

  Object* back = poly->ConvertToType(0, triObjectClassID);
  ASSERT_NE(back, converted);
  std::unique_ptr<Object> ownedBack(back);
  auto* tri2 = dynamic_cast<TriObject*>(back);
  ASSERT_NE(tri2, nullptr);
  EXPECT_EQ(tri2->ChannelValidity(0, GEOM_CHAN_NUM), Interval(0, 160));
  EXPECT_EQ(tri2->GetMesh().faces, tri->GetMesh().faces);
  // Converting to the same class gives the same pointer, so it must not go into a second owner.
  EXPECT_EQ(tri->ConvertToType(0, triObjectClassID), tri.get());
}

}  // namespace
