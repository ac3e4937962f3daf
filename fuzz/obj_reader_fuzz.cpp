// Parses arbitrary bytes as an OBJ file. A mesh that is accepted must be one the tool can
// build: finite positions, faces of three or more corners naming existing vertices and
// texture coordinates.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/io/app_error.h"
#include "app/io/obj_reader.h"
#include "app/scene/mesh_builder.h"
#include "host/mn_mesh.h"

namespace {
void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "obj_reader_fuzz: %s\n", what);
    std::abort();
  }
}

void CheckMesh(const PolyMeshData& m) {
  Require(!m.positions.empty(), "accepted a mesh without vertices");
  for (const Point3& p : m.positions) Require(IsFinite(p), "non-finite position");
  size_t corners = 0;
  for (const int size : m.faceSizes) {
    Require(size >= 3, "face of fewer than three corners");
    corners += static_cast<size_t>(size);
  }
  Require(corners == m.cornerVerts.size(), "corner count differs from the faces");
  for (const int v : m.cornerVerts) Require(v >= 0 && v < m.NumVerts(), "corner names a missing vertex");
  Require(m.uvs.empty() ? m.cornerUVs.empty() : m.cornerUVs.size() == corners, "texture corners do not match");
  for (const int t : m.cornerUVs) Require(t >= 0 && static_cast<size_t>(t) < m.uvs.size(), "corner names a missing UV");
  for (const Point3& t : m.uvs) Require(IsFinite(t), "non-finite texture coordinate");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  PolyMeshData mesh;
  try {
    mesh = ParseObjText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.obj");
  } catch (const AppError&) {
    return 0;
  }
  CheckMesh(mesh);
  // Small meshes also become host meshes, as a scene node would.
  if (mesh.cornerVerts.size() <= 4096) {
    const Mesh tri = BuildTriMesh(mesh);
    Require(tri.getNumFaces() == mesh.NumTriangles(), "triangle count differs");
    MNMesh poly;
    BuildPolyMesh(mesh, poly);
    Require(poly.FNum() == mesh.NumFaces(), "polygon count differs");
  }
  return 0;
}
