/*
 * Turns polygon data, held as a flat list of corners with a size for each face, into host meshes.
 * The two triangle builders share FillTriFaces, which only reads the data and leaves the vertices
 * to its caller: one builder copies the positions, the other moves them in once the faces are
 * done. The polygon builder walks the corners with the same running offset, once for faces and
 * again for map faces. The face sizes must therefore add up to the number of corners.
 */
#include "app/scene/mesh_builder.h"

#include <utility>

#include "host/mn_mesh.h"

namespace {
// The faces and UVs of BuildTriMesh; the vertices are the caller's.
void FillTriFaces(const PolyMeshData& data, Mesh& mesh) {
  mesh.setNumFaces(data.NumTriangles());
  const bool uv = data.HasUVs();
  if (uv) {
    mesh.setMapSupport(1);
    mesh.setNumMapVerts(1, static_cast<int>(data.uvs.size()));
    for (size_t t = 0; t < data.uvs.size(); ++t) mesh.mapVerts(1)[t] = data.uvs[t];
  }
  int tri = 0;
  size_t first = 0;
  for (int size : data.faceSizes) {
    // A quad whose corners start at 4 gives triangles from corners (4, 5, 6) and (4, 6, 7). A face
    // of n corners makes n - 2 triangles, and one with fewer than three makes none.
    for (int k = 1; k + 1 < size; ++k, ++tri) {
      const size_t b = first + static_cast<size_t>(k), c = b + 1;
      Face& face = mesh.faces[tri];
      face.setVerts(static_cast<DWORD>(data.cornerVerts[first]), static_cast<DWORD>(data.cornerVerts[b]),
                    static_cast<DWORD>(data.cornerVerts[c]));
      // A quad's triangles get (true, true, false) and (false, true, true), which hides the shared
      // diagonal from both sides; a lone triangle shows all three edges.
      face.setEdgeVisFlags(k == 1, true, k + 2 == size);
      if (uv)
        mesh.mapFaces(1)[tri].setTVerts(static_cast<DWORD>(data.cornerUVs[first]), static_cast<DWORD>(data.cornerUVs[b]),
                                        static_cast<DWORD>(data.cornerUVs[c]));
    }
    first += static_cast<size_t>(size);
  }
}
}  // namespace

Mesh BuildTriMesh(const PolyMeshData& data) {
  Mesh mesh;
  mesh.setNumVerts(data.NumVerts());
  for (int v = 0; v < data.NumVerts(); ++v) mesh.verts[v] = data.positions[static_cast<size_t>(v)];
  FillTriFaces(data, mesh);
  return mesh;
}

Mesh BuildTriMesh(PolyMeshData&& data) {
  Mesh mesh;
  // Counted while the data is still whole, since the positions are moved away below.
  const int n = data.NumVerts();
  FillTriFaces(data, mesh);
  // The polygons are spent before the positions move over: the mesh never holds a second copy.
  data.faceSizes = {};
  data.cornerVerts = {};
  data.uvs = {};
  data.cornerUVs = {};
  mesh.verts.vec() = std::move(data.positions);
  mesh.setNumVerts(n);
  return mesh;
}

void BuildPolyMesh(const PolyMeshData& data, MNMesh& mm) {
  mm.setNumVerts(data.NumVerts());
  for (int v = 0; v < data.NumVerts(); ++v) mm.P(v) = data.positions[static_cast<size_t>(v)];
  if (data.HasUVs()) {
    // Two maps, because map 1 is addressed by index and map 0 comes before it.
    mm.SetMapNum(2);
    mm.InitMap(1);
  }
  mm.setNumFaces(data.NumFaces());
  size_t first = 0;
  for (int f = 0; f < data.NumFaces(); ++f) {
    const int size = data.faceSizes[static_cast<size_t>(f)];
    mm.f[f].SetVerts(size, data.cornerVerts.data() + first);
    first += static_cast<size_t>(size);
  }
  if (data.HasUVs()) {
    MNMap* map = mm.M(1);
    map->setNumVerts(static_cast<int>(data.uvs.size()));
    for (size_t t = 0; t < data.uvs.size(); ++t) map->v[static_cast<int>(t)] = data.uvs[t];
    map->setNumFaces(data.NumFaces());
    first = 0;
    for (int f = 0; f < data.NumFaces(); ++f) {
      const int size = data.faceSizes[static_cast<size_t>(f)];
      Tab<int>& tv = map->f[f].tv;
      tv.SetCount(size);
      for (int k = 0; k < size; ++k) tv[k] = data.cornerUVs[first + static_cast<size_t>(k)];
      first += static_cast<size_t>(size);
    }
  }
  mm.FillInMesh();
}
