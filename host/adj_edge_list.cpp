/*
 * Builds the edge list in two passes over the faces: the first counts every corner pair so the
 * pair table can reserve its room, the second looks each pair up and appends an edge when it is
 * new. Both passes skip the same faces, so no pair is inserted that was not counted. FaceEdge then
 * answers from the per-face slots, FindEdge from the pair table.
 */
#include "host/adj_edge_list.h"

namespace {
bool CornersValid(const Face& face, int nverts) {
  for (DWORD v : face.v)
    if (v >= static_cast<DWORD>(nverts)) return false;
  return true;
}
}  // namespace

AdjEdgeList::AdjEdgeList(const Mesh& mesh) : nverts(mesh.getNumVerts()), pairs_(nverts) {
  const int nf = mesh.getNumFaces();
  for (int f = 0; f < nf; ++f) {
    const Face& face = mesh.faces[f];
    if (!CornersValid(face, nverts)) continue;
    for (int k = 0; k < 3; ++k) pairs_.Count(static_cast<int>(face.v[k]), static_cast<int>(face.v[(k + 1) % 3]));
  }
  pairs_.Reserve();
  faceEdges_.SetCount(3 * nf);
  // Slots of skipped faces keep this -1, which FaceEdge returns as it stands.
  faceEdges_.Fill(-1);
  for (int f = 0; f < nf; ++f) {
    const Face& face = mesh.faces[f];
    if (!CornersValid(face, nverts)) continue;
    for (int k = 0; k < 3; ++k) {
      const DWORD a = face.v[k], b = face.v[(k + 1) % 3];
      int entry = pairs_.Find(static_cast<int>(a), static_cast<int>(b));
      if (entry < 0) {
        MEdge e;
        e.v[0] = a;
        e.v[1] = b;
        e.f[0] = static_cast<DWORD>(f);
        entry = edges.Append(e);
        pairs_.Insert(static_cast<int>(a), static_cast<int>(b), entry);
      } else if (edges[entry].f[1] == UNDEFINED && edges[entry].f[0] != static_cast<DWORD>(f)) {
        // The f[0] test keeps a face that uses one pair twice, such as corners 0, 1, 0, from
        // becoming its own neighbour.
        edges[entry].f[1] = static_cast<DWORD>(f);
      }
      faceEdges_[3 * f + k] = entry;
    }
  }
}

int AdjEdgeList::FindEdge(DWORD a, DWORD b) const {
  if (a >= static_cast<DWORD>(nverts) || b >= static_cast<DWORD>(nverts)) return -1;
  return pairs_.Find(static_cast<int>(a), static_cast<int>(b));
}

int AdjEdgeList::FaceEdge(int f, int k) const {
  if (f < 0 || k < 0 || k > 2 || 3 * f + k >= faceEdges_.Count()) return -1;
  return faceEdges_[3 * f + k];
}
