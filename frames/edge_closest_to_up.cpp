#include "frames/edge_closest_to_up.h"

#include <algorithm>
#include <vector>

#include "frames/frame_math.h"
#include "host/dpoint3.h"
#include "host/parallel.h"

namespace {

// Per vertex the edge, over all its corners, whose direction has the largest component
// along up. Ties keep the earlier choice; an edge pointing exactly down is never chosen.
void ChooseUpEdges(const Mesh& mesh, int vertexCount, const Point3& up, UpEdgeTables& edges) {
  const int n = std::max(0, vertexCount);
  edges.vertex.SetCount(n);
  edges.vertex.Fill(0);
  edges.neighbour.SetCount(n);
  edges.neighbour.Fill(0);
  std::vector<float> best(static_cast<size_t>(n), -1.0f);
  const DPoint3 upAxis(up);
  // The two candidate neighbours of each corner.
  static constexpr int kCandidates[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  const int usable = UsableVertexCount(mesh, vertexCount);
  Point3 p[3];
  for (const Face& face : mesh.faces) {
    if (!FaceInRange(face, usable)) continue;
    FaceCorners(mesh, face, p);
    for (int k = 0; k < 3; ++k) {
      const int first = kCandidates[k][0], second = kCandidates[k][1];
      const double firstScore = DotProd(Normalize(DPoint3(p[first] - p[k])), upAxis);
      const double secondScore = DotProd(Normalize(DPoint3(p[second] - p[k])), upAxis);
      const int x = firstScore >= secondScore ? first : second;
      const double score = firstScore >= secondScore ? firstScore : secondScore;
      const auto c = static_cast<int>(face.v[k]);
      if (score > static_cast<double>(best[c])) {
        edges.vertex[c] = c;
        edges.neighbour[c] = static_cast<int32_t>(face.v[x]);
        best[c] = static_cast<float>(score);
      }
    }
  }
}

// The stored edge of vertex v as P[vertex] - P[neighbour], or zero when the pair is missing
// or out of range.
Point3 StoredEdge(const Mesh& mesh, int usable, const UpEdgeTables& edges, int v) {
  if (v >= edges.vertex.Count() || v >= edges.neighbour.Count()) return {0, 0, 0};
  const int a = edges.vertex[v];
  const int b = edges.neighbour[v];
  if (a < 0 || a >= usable || b < 0 || b >= usable) return {0, 0, 0};
  return mesh.verts[a] - mesh.verts[b];
}

}  // namespace

void EdgeClosestToUp(const Mesh& mesh, int vertexCount, int upVector, int doWeightedNorms, UpEdgeTables upEdges,
                     Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  thread_local std::vector<Point3> normalsScratch;
  std::vector<Point3>& normals = normalsScratch;
  BeginOverwrittenFrames(mesh, vertexCount, doWeightedNorms, uTable, vTable, normals);
  if (upEdges.vertex.empty()) ChooseUpEdges(mesh, vertexCount, UpAxis(upVector), upEdges);
  const int usable = UsableVertexCount(mesh, vertexCount);
  ParallelForEach(0, uTable.Count(), [&](int v) {
    const Point3& n = normals[static_cast<size_t>(v)];
    const Point3 e = StoredEdge(mesh, usable, upEdges, v);
    const Point3 p = Normalize(n ^ e);
    const Point3 q = Normalize(n ^ p);
    StoreFrame(uTable, v, Matrix3(q, p, n, Point3(0, 0, 0)));
    vTable[v] = uTable[v];
  });
}
