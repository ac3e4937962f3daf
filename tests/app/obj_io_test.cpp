/*
 * Checks the path of a mesh from OBJ text to the host's mesh types and back to text. ParseObjText
 * and ReadObjFile produce a PolyMeshData, FormatObj turns one into text again, and BuildTriMesh
 * and BuildPolyMesh convert it into a triangle or a polygon mesh. The tests share only one
 * constant text, so they can run in any order. Most work in memory; the block-reading test writes
 * a temporary file and removes it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/io/app_error.h"
#include "app/io/atomic_file.h"
#include "app/io/obj_reader.h"
#include "app/io/obj_writer.h"
#include "app/scene/mesh_builder.h"
#include "host/mn_mesh.h"

namespace {

// A quad and a triangle sharing the edge between vertices 2 and 3. Each corner uses the same
// number for vertex and texture coordinate, so both index lists come out equal.
constexpr const char* kQuadAndTriangle =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\n"
    "f 1/1 2/2 3/3 4/4\nf 2/2 5/5 3/3\n";

TEST(ObjReader, KeepsVertexOrderPolygonsAndPerCornerUVs) {
  const PolyMeshData m = ParseObjText(kQuadAndTriangle, "t.obj");
  ASSERT_EQ(m.NumVerts(), 5);
  EXPECT_EQ(m.positions[4], Point3(2, 0, 0));
  EXPECT_EQ(m.faceSizes, (std::vector<int>{4, 3}));
  EXPECT_EQ(m.cornerVerts, (std::vector<int>{0, 1, 2, 3, 1, 4, 2}));
  EXPECT_EQ(m.cornerUVs, (std::vector<int>{0, 1, 2, 3, 1, 4, 2}));
  EXPECT_EQ(m.uvs[4], Point3(0.5f, 0.5f, 0));
  // The quad counts as two triangles and the triangle as one.
  EXPECT_EQ(m.NumTriangles(), 3);
}

// With no vt line at all the UV lists stay empty; the shared origin coordinate is not added here.
TEST(ObjReader, MeshWithoutTextureCoordinatesHasNoUVs) {
  const PolyMeshData m = ParseObjText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "t.obj");
  EXPECT_FALSE(m.HasUVs());
  EXPECT_TRUE(m.cornerUVs.empty());
}

TEST(ObjReader, TakesWhatOtherWritersWrite) {
  // CRLF, comments, statements it skips, a leading '+', vertex colours, normals in corners,
  // negative (relative) indices, no newline at the end.
  const PolyMeshData m = ParseObjText(
      "# exported\r\nmtllib a.mtl\r\no thing\r\nv +1 0 0 0.5 0.5 0.5\r\n  v 0 1 0\r\nv\t0 0 1\r\nvn 0 0 1\r\n"
      "vt 0.5\r\ng part\r\nusemtl red\r\ns off\r\nf -3/1/1 -2//1 -1/-1\r\nf 1 2 3",
      "w.obj");
  ASSERT_EQ(m.NumVerts(), 3);
  EXPECT_EQ(m.positions[0], Point3(1, 0, 0));
  EXPECT_EQ(m.positions[2], Point3(0, 0, 1));
  EXPECT_EQ(m.faceSizes, (std::vector<int>{3, 3}));
  // With three vertices defined, -3, -2 and -1 resolve to 0, 1 and 2, the same corners as the
  // absolute face after it.
  EXPECT_EQ(m.cornerVerts, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  // Corners without a texture coordinate share one at the origin.
  EXPECT_EQ(m.cornerUVs, (std::vector<int>{0, 1, 0, 1, 1, 1}));
  // The file's only vt has one number, so its second is filled with 0. The shared origin
  // coordinate follows it as index 1.
  EXPECT_EQ(m.uvs, (std::vector<Point3>{{0.5f, 0, 0}, {0, 0, 0}}));
}

TEST(ObjReader, CoordinatesTooSmallForAFloatAreZeros) {
  // Exporters write near-zeros such as 1.767806e-49; only values too large for a float are
  // refused.
  const PolyMeshData m = ParseObjText("v 1.767806e-49 -1e-400 2e-39\nv 3.4e38 -0 1e-45\n", "z.obj");
  ASSERT_EQ(m.NumVerts(), 2);
  EXPECT_EQ(m.positions[0].x, 0.0f);
  EXPECT_EQ(m.positions[0].y, 0.0f);
  // Below the smallest normal float but still representable, so it must survive as a subnormal and
  // not be flushed to zero.
  EXPECT_EQ(m.positions[0].z, 2e-39f);
  EXPECT_EQ(m.positions[1], Point3(3.4e38f, 0.0f, 1e-45f));
}

TEST(ObjReader, ReadsAFileInBlocksAsItReadsText) {
  // Over 1 MiB, so lines cross the reader's block ends.
  PolyMeshData grid;
  for (int i = 0; i < 60000; ++i) grid.positions.push_back({i * 0.37f, -i * 1e-3f, 1.0f / static_cast<float>(i + 1)});
  // Each triangle takes three new vertices, giving 20000 faces whose indices grow to five digits.
  for (int i = 0; i + 2 < 60000; i += 3) {
    grid.faceSizes.push_back(3);
    for (int k = 0; k < 3; ++k) grid.cornerVerts.push_back(i + k);
  }
  const std::string text = FormatObj(grid, grid.positions);
  ASSERT_GT(text.size(), size_t{1} << 21);
  // The process id keeps test processes running at the same time from sharing the file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("obj_blocks_" + std::to_string(::getpid()) + ".obj");
  WriteFileAtomically(file, text);
  const PolyMeshData read = ReadObjFile(file);
  std::filesystem::remove(file);
  EXPECT_EQ(read.positions, grid.positions);
  EXPECT_EQ(read.cornerVerts, grid.cornerVerts);
  EXPECT_EQ(read.faceSizes, grid.faceSizes);
}

TEST(ObjReader, RefusesBrokenFiles) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "no vertices"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "names vertex"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/4 3/1\n", "texture coordinate"},
      {"v 0 0 0\nv 1e400 0 0\nv 0 1 0\nf 1 2 3\n", "bad.obj:2: coordinate '1e400' is not finite"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "bad.obj:4: vertex index '0' is not a whole number from 1"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "bad.obj:4: a face names vertex -4 but 3 are defined before it"},
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", "bad.obj:3: a face names vertex 3 but 2 are defined before it"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/x 2 3\n", "bad.obj:4: texture coordinate index 'x' is not a whole number"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3.5\n", "bad.obj:4: vertex index '3.5' is not a whole number"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt\n", "bad.obj:4: a texture coordinate needs at least one number"},
      {"v 0 0 0 1e99\n", "bad.obj:1: coordinate '1e99' is not finite"},
      {"v 1.5abc 0 0\n", "bad.obj:1: coordinate '1.5abc' is not a number"},
  };
  for (const Case& c : cases) {
    try {
      ParseObjText(c.text, "bad.obj");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The message has to start with the file name, even where no line number is given.
      EXPECT_EQ(std::string(e.what()).rfind("bad.obj", 0), 0u) << e.what();
    }
  }
}

TEST(ObjReader, MissingFileIsOneClearError) {
  try {
    ReadObjFile("/nonexistent/dir/mesh.obj");
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read /nonexistent/dir/mesh.obj: no such file");
  }
}

TEST(ObjWriter, WrittenTextReadsBackToTheSameMeshAndFloats) {
  PolyMeshData m = ParseObjText(kQuadAndTriangle, "t.obj");
  std::vector<Point3> moved = m.positions;
  // 0.1 and 1/3 have no exact binary form, so the equality below holds only if the writer prints
  // enough digits to recover each float.
  moved[2] = {0.1f, 1.0f / 3.0f, -7.25e-5f};
  const PolyMeshData back = ParseObjText(FormatObj(m, moved), "back.obj");
  EXPECT_EQ(back.positions, moved);
  EXPECT_EQ(back.faceSizes, m.faceSizes);
  EXPECT_EQ(back.cornerVerts, m.cornerVerts);
  EXPECT_EQ(back.cornerUVs, m.cornerUVs);
  EXPECT_EQ(back.uvs, m.uvs);
}

TEST(MeshBuilder, PolygonsBecomeFansWithHiddenInnerEdgesAndMatchingMapFaces) {
  // A pentagon: fan (0,1,2) (0,2,3) (0,3,4); only the outline is visible.
  const PolyMeshData m = ParseObjText(
      "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0 .5\nf 1/5 2/4 3/3 4/2 5/1\n", "p.obj");
  const Mesh mesh = BuildTriMesh(m);
  ASSERT_EQ(mesh.getNumFaces(), 3);
  const DWORD expectedVerts[3][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}};
  // Edge k runs from corner k to the next one. In (0,2,3) the edges 0-2 and 3-0 are fan diagonals,
  // so only 2-3 shows.
  const bool visible[3][3] = {{true, true, false}, {false, true, false}, {false, true, true}};
  for (int f = 0; f < 3; ++f)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(mesh.faces[f].v[k], expectedVerts[f][k]);
      EXPECT_EQ(mesh.faces[f].getEdgeVis(k), visible[f][k]) << f << " " << k;
      // The face lists its texture coordinates backwards, so vertex 1 pairs with map vertex 3. A
      // builder that reused vertex indices for the map faces would fail here.
      EXPECT_EQ(mesh.mapFaces(1)[f].t[k], 4 - expectedVerts[f][k]);
    }
  EXPECT_TRUE(mesh.mapSupport(1));
  EXPECT_EQ(mesh.getNumMapVerts(1), 5);
}

TEST(MeshBuilder, DataGivenUpBuildsTheSameMeshAsDataKept) {
  const std::vector<std::string> objs = {kQuadAndTriangle, "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nf 1 2 3 4\nf 1 3 4\n"};
  for (const std::string& obj : objs) {
    const PolyMeshData kept = ParseObjText(obj, "t.obj");
    // A copy is given up, so the original stays intact for the comparisons below.
    PolyMeshData givenUp = kept;
    const Mesh built = BuildTriMesh(std::move(givenUp));
    EXPECT_TRUE(built == BuildTriMesh(kept)) << obj;
    EXPECT_EQ(built.getNumVerts(), kept.NumVerts()) << obj;
    EXPECT_EQ(built.vertSel.GetSize(), kept.NumVerts()) << obj;
  }
}

TEST(MeshBuilder, PolygonMeshKeepsPolygonsAndUVs) {
  const PolyMeshData m = ParseObjText(kQuadAndTriangle, "t.obj");
  MNMesh mm;
  BuildPolyMesh(m, mm);
  ASSERT_EQ(mm.FNum(), 2);
  EXPECT_EQ(mm.f[0].Deg(), 4);
  EXPECT_EQ(mm.f[1].vtx[1], 4);
  // Stops the test before the map is dereferenced if channel 1 was not set up.
  ASSERT_TRUE(mm.MapActive(1));
  EXPECT_EQ(mm.M(1)->F(1)->tv[1], 4);
  EXPECT_TRUE(mm.M(1)->Consistent(mm.f));
  EXPECT_TRUE(mm.EdgesFilled());
}

}  // namespace
