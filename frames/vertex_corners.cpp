#include "frames/vertex_corners.h"

#include <algorithm>

#include "frames/frame_math.h"

namespace {

struct CornerCache {
  VertexCorners table;
  int usable = -1;
  std::vector<DWORD> faceVerts;  // the topology the table was built for
};

bool SameTopology(const CornerCache& c, const Mesh& mesh, int vertexCount, int usable) {
  if (c.table.vertexCount != vertexCount || c.usable != usable) return false;
  const size_t n = static_cast<size_t>(mesh.getNumFaces());
  if (c.faceVerts.size() != 3 * n) return false;
  const Face* faces = mesh.faces.data();
  const DWORD* stored = c.faceVerts.data();
  for (size_t f = 0; f < n; ++f, stored += 3)
    if (faces[f].v[0] != stored[0] || faces[f].v[1] != stored[1] || faces[f].v[2] != stored[2]) return false;
  return true;
}

void Build(CornerCache& c, const Mesh& mesh, int vertexCount, int usable) {
  VertexCorners& t = c.table;
  const int faceCount = mesh.getNumFaces();
  t.vertexCount = vertexCount;
  c.usable = usable;
  c.faceVerts.resize(3 * static_cast<size_t>(faceCount));
  t.faceUsed.resize(static_cast<size_t>(faceCount));
  t.start.assign(static_cast<size_t>(vertexCount) + 1, 0);
  for (int f = 0; f < faceCount; ++f) {
    const Face& face = mesh.faces[f];
    for (int k = 0; k < 3; ++k) c.faceVerts[3 * static_cast<size_t>(f) + static_cast<size_t>(k)] = face.v[k];
    const bool used = FaceInRange(face, usable);
    t.faceUsed[static_cast<size_t>(f)] = used ? 1 : 0;
    if (!used) continue;
    for (int k = 0; k < 3; ++k) ++t.start[face.v[k] + 1];
  }
  for (size_t v = 0; v < static_cast<size_t>(vertexCount); ++v) t.start[v + 1] += t.start[v];
  t.corners.resize(static_cast<size_t>(t.start.back()));
  std::vector<int> next(t.start.begin(), t.start.end() - 1);
  for (int f = 0; f < faceCount; ++f) {
    if (!t.faceUsed[static_cast<size_t>(f)]) continue;
    for (int k = 0; k < 3; ++k) t.corners[static_cast<size_t>(next[mesh.faces[f].v[k]]++)] = 3 * f + k;
  }
}

}  // namespace

const VertexCorners& CornersOf(const Mesh& mesh, int vertexCount, int usable) {
  thread_local CornerCache cache;
  vertexCount = std::max(0, vertexCount);
  if (!SameTopology(cache, mesh, vertexCount, usable)) Build(cache, mesh, vertexCount, usable);
  return cache.table;
}
