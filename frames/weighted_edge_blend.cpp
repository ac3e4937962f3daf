#include "frames/weighted_edge_blend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "frames/frame_math.h"
#include "host/dpoint3.h"

namespace {

// Adds the unit edge times its weight to the tangent. The weight is the projection of the
// edge on the current tangent direction, stored into slot when refilling, read from it when
// reusing; a zero weight adds nothing.
void BlendEdge(DPoint3& tangent, const DPoint3& edge, double& slot, bool refill) {
  const DPoint3 unitEdge = Normalize(edge);
  double w;
  if (refill) {
    w = DotProd(Normalize(tangent), unitEdge);
    slot = w;
  } else {
    w = slot;
  }
  if (w != 0.0) tangent += unitEdge * w;
}

bool NeedsRefill(const EdgeWeightTables& w, int refillWeights, int corners) {
  return w.a1.empty() || refillWeights == 1 || w.a1.Count() != corners || w.a2.Count() != corners ||
         w.b2.Count() != corners || w.b1.Count() != corners;
}

void ResetWeights(EdgeWeightTables& w, int corners) {
  for (Tab<double>* table : {&w.a1, &w.a2, &w.b2, &w.b1}) {
    table->SetCount(corners);
    table->Fill(1.0);
  }
}

}  // namespace

void BlendTangent(DPoint3& tangent, const DPoint3& first, const DPoint3& second, double& firstSlot,
                  double& secondSlot, bool refill) {
  const double length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z);
  if (length == 0.0) {
    tangent = Normalize(first);
    firstSlot = 1.0;
  } else {
    BlendEdge(tangent, first, firstSlot, refill);
  }
  BlendEdge(tangent, second, secondSlot, refill);
}

void WeightedEdgeBlend(const Mesh& mesh, int vertexCount, int refillWeights, int doWeightedNorms, int orthogonalize,
                       EdgeWeightTables weights, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  FillIdentity(uTable, vertexCount);
  FillIdentity(vTable, vertexCount);
  const int faceCount = mesh.getNumFaces();
  if (faceCount > INT_MAX / 3) return;  // the corner tables could not be indexed
  const int corners = 3 * faceCount;
  const bool refill = NeedsRefill(weights, refillWeights, corners);
  if (refill) ResetWeights(weights, corners);

  const size_t n = static_cast<size_t>(std::max(0, vertexCount));
  std::vector<DPoint3> normal(n), tangentA(n), tangentB(n);
  const int usable = UsableVertexCount(mesh, vertexCount);
  const bool weighted = doWeightedNorms != 0;
  Point3 p[3];
  for (int f = 0; f < faceCount; ++f) {
    const Face& face = mesh.faces[f];
    if (!FaceInRange(face, usable)) continue;
    FaceCorners(mesh, face, p);
    const DFaceFrame ff = DFaceEdgesAndNormal(p);
    for (int k = 0; k < 3; ++k) {
      const DWORD v = face.v[k];
      const int L = 3 * f + k;
      if (weighted)
        normal[v] += ff.normal * static_cast<double>(CornerAngle(p, k));
      else
        normal[v] += ff.normal;
      BlendTangent(tangentA[v], ff.e1, ff.e2, weights.a1[L], weights.a2[L], refill);
      BlendTangent(tangentB[v], ff.e2, ff.e1, weights.b2[L], weights.b1[L], refill);
    }
  }

  for (int i = 0; i < uTable.Count(); ++i) {
    const Point3 a = Normalize(tangentA[i]).ToPoint3();
    const Point3 b = Normalize(tangentB[i]).ToPoint3();
    const Point3 nv = Normalize(normal[i]).ToPoint3();
    const Matrix3 frame = orthogonalize == 1 ? BuildTangentFrame(nv, b) : Matrix3(a, b, nv, Point3(0, 0, 0));
    StoreFrame(uTable, i, frame);
    vTable[i] = uTable[i];
  }
}
