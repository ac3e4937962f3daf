#pragma once
// A polygon mesh as OBJ files hold it, before it becomes a host object: positions in file
// order, polygons as corner lists, and optional texture coordinates with their own
// per-corner indices. This is what the OBJ reader produces and the OBJ writer consumes, so
// a written frame keeps the input's vertex order, faces and UVs.
#include <vector>

#include "host/point3.h"

struct PolyMeshData {
  std::vector<Point3> positions;
  std::vector<int> faceSizes;    // corners of each polygon, at least 3
  std::vector<int> cornerVerts;  // all polygons' vertex indices, back to back
  std::vector<Point3> uvs;       // (u, v, 0); empty when the mesh has none
  std::vector<int> cornerUVs;    // parallel to cornerVerts when uvs is not empty

  int NumVerts() const { return static_cast<int>(positions.size()); }
  int NumFaces() const { return static_cast<int>(faceSizes.size()); }
  bool HasUVs() const { return !uvs.empty(); }
  // Triangles in the fans of all polygons.
  int NumTriangles() const;
};
