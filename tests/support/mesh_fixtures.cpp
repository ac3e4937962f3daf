/*
 * Builds triangle meshes whose numbering follows simple formulas, so tests can work out expected
 * positions and map coordinates by hand. Vertices are laid out row by row or ring by ring, and map
 * channel 1 gets one map vertex per vertex in the same order. That lets the map faces reuse the
 * vertex numbers of the mesh faces.
 */
#include "support/mesh_fixtures.h"

#include <cmath>

namespace fixtures {

Mesh FlatSquare() {
  Mesh m;
  m.setNumVerts(4);
  m.verts[0] = {0, 0, 0};
  m.verts[1] = {1, 0, 0};
  m.verts[2] = {1, 1, 0};
  m.verts[3] = {0, 1, 0};
  m.setNumFaces(2);
  m.faces[0].setVerts(0, 1, 2);
  // The third edge, from 2 back to 0, is the diagonal and is hidden; in the second face the same
  // diagonal is the first edge.
  m.faces[0].setEdgeVisFlags(true, true, false);
  m.faces[1].setVerts(0, 2, 3);
  m.faces[1].setEdgeVisFlags(false, true, true);
  m.setMapSupport(1);
  m.setNumMapVerts(1, 4);
  for (int i = 0; i < 4; ++i) m.mapVerts(1)[i] = {m.verts[i].x, m.verts[i].y, 0};
  for (int f = 0; f < 2; ++f) m.mapFaces(1)[f].setTVerts(m.faces[f].v[0], m.faces[f].v[1], m.faces[f].v[2]);
  return m;
}

namespace {
void GridTopology(Mesh& m, int nx, int ny) {
  // Two triangles per quad: a 3 by 3 grid has 4 quads and so 8 faces.
  m.setNumFaces(2 * (nx - 1) * (ny - 1));
  int f = 0;
  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      // For nx = 3, i = 1, j = 1 the corners are 4, 5, 8 and 7, counterclockwise.
      const DWORD a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      m.faces[f].setVerts(a, b, c);
      m.faces[f++].setEdgeVisFlags(true, true, false);
      m.faces[f].setVerts(a, c, d);
      m.faces[f++].setEdgeVisFlags(false, true, true);
    }
  }
  m.setMapSupport(1);
  m.setNumMapVerts(1, nx * ny);
  // Dividing by nx - 1 and ny - 1 requires at least two vertices each way. With nx = 3, column 1
  // gets 0.5.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      m.mapVerts(1)[j * nx + i] = {static_cast<float>(i) / static_cast<float>(nx - 1),
                                   static_cast<float>(j) / static_cast<float>(ny - 1), 0};
  for (int k = 0; k < m.getNumFaces(); ++k) m.mapFaces(1)[k].setTVerts(m.faces[k].v[0], m.faces[k].v[1], m.faces[k].v[2]);
}
}  // namespace

Mesh Grid(int nx, int ny) {
  Mesh m;
  m.setNumVerts(nx * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) m.verts[j * nx + i] = {static_cast<float>(i), static_cast<float>(j), 0};
  GridTopology(m, nx, ny);
  return m;
}

Mesh Cylinder(int around, int rings, float radius, float height) {
  Mesh m;
  m.setNumVerts(around * rings);
  for (int j = 0; j < rings; ++j) {
    // Needs at least two rings. With 3 rings and height 2, ring 1 lies at z = 1.
    const float z = height * static_cast<float>(j) / static_cast<float>(rings - 1);
    for (int i = 0; i < around; ++i) {
      const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(around);
      m.verts[j * around + i] = {radius * std::cos(a), radius * std::sin(a), z};
    }
  }
  m.setNumFaces(2 * around * (rings - 1));
  int f = 0;
  for (int j = 0; j + 1 < rings; ++j) {
    for (int i = 0; i < around; ++i) {
      // Wraps the last column to the first: with 8 around, column 7 joins column 0.
      const DWORD i1 = (i + 1) % around;
      const DWORD a = j * around + i, b = j * around + i1, c = (j + 1) * around + i1, d = (j + 1) * around + i;
      m.faces[f].setVerts(a, b, c);
      m.faces[f++].setEdgeVisFlags(true, true, false);
      m.faces[f].setVerts(a, c, d);
      m.faces[f++].setEdgeVisFlags(false, true, true);
    }
  }
  m.setMapSupport(1);
  m.setNumMapVerts(1, around * rings);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i)
      m.mapVerts(1)[j * around + i] = {static_cast<float>(i) / static_cast<float>(around),
                                       static_cast<float>(j) / static_cast<float>(rings - 1), 0};
  for (int k = 0; k < m.getNumFaces(); ++k) m.mapFaces(1)[k].setTVerts(m.faces[k].v[0], m.faces[k].v[1], m.faces[k].v[2]);
  return m;
}

Mesh Raised(const Mesh& base, float dz) {
  Mesh m = base;
  for (Point3& p : m.verts) p.z += dz;
  return m;
}

TriObject* MakeTriObject(const Mesh& mesh) {
  auto* obj = new TriObject();
  obj->mesh = mesh;
  return obj;
}

}  // namespace fixtures
