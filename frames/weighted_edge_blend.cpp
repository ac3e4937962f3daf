#include "frames/weighted_edge_blend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "frames/frame_math.h"
#include "frames/vertex_corners.h"
#include "host/dpoint3.h"
#include "host/parallel.h"

namespace {

// Adds the unit edge times its weight to the tangent. The weight is the projection of the
// edge on the current tangent direction, stored into slot when refilling, read from it when
// reusing; a zero weight adds nothing.
void BlendEdge(DPoint3& tangent, const DPoint3& unitEdge, double& slot, bool refill) {
  double w;
  if (refill) {
    w = DotProd(Normalize(tangent), unitEdge);
    slot = w;
  } else {
    w = slot;
  }
  if (w != 0.0) tangent += unitEdge * w;
}

void ResetWeights(EdgeWeightTables& w, int corners) {
  for (Tab<double>* table : {&w.a1, &w.a2, &w.b2, &w.b1}) {
    table->SetCount(corners);
    table->Fill(1.0);
  }
}

// What the blend reads of one face: the normal and the two edges normalised once more (the
// blend works on normalise(ê1) and normalise(ê2)), all in double, and the corner angles.
struct BlendFace {
  DPoint3 normal, unit1, unit2;
  float angle[3];
};

void MeasureFaces(const Mesh& mesh, const VertexCorners& corners, bool weighted, std::vector<BlendFace>& faces) {
  faces.resize(corners.faceUsed.size());
  ParallelFor(0, static_cast<int>(faces.size()), [&](int lo, int hi) {
    Point3 p[3];
    for (int f = lo; f < hi; ++f) {
      if (!corners.faceUsed[static_cast<size_t>(f)]) continue;
      FaceCorners(mesh, mesh.faces[f], p);
      const DFaceFrame ff = DFaceEdgesAndNormal(p);
      BlendFace& b = faces[static_cast<size_t>(f)];
      b.normal = ff.normal;
      b.unit1 = Normalize(ff.e1);
      b.unit2 = Normalize(ff.e2);
      if (weighted) CornerAngles(p, b.angle);
    }
  });
}

}  // namespace

void BlendTangent(DPoint3& tangent, const DPoint3& first, const DPoint3& second, double& firstSlot, double& secondSlot,
                  bool refill) {
  const double length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z);
  if (length == 0.0) {
    tangent = first;
    firstSlot = 1.0;
  } else {
    BlendEdge(tangent, first, firstSlot, refill);
  }
  BlendEdge(tangent, second, secondSlot, refill);
}

void WeightedEdgeBlend(const Mesh& mesh, int vertexCount, int refillWeights, int doWeightedNorms, int orthogonalize,
                       EdgeWeightTables weights, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const int faceCount = mesh.getNumFaces();
  if (faceCount > INT_MAX / 3) {  // the corner tables could not be indexed
    FillIdentity(uTable, vertexCount);
    FillIdentity(vTable, vertexCount);
    return;
  }
  // Every entry is written below.
  SizeTable(uTable, vertexCount);
  SizeTable(vTable, vertexCount);
  const int corners = 3 * faceCount;
  const bool refill = NeedsRefill(weights, refillWeights, corners);
  if (refill) ResetWeights(weights, corners);

  const bool weighted = doWeightedNorms != 0;
  const VertexCorners& vc = CornersOf(mesh, vertexCount, UsableVertexCount(mesh, vertexCount));
  thread_local std::vector<BlendFace> facesScratch;
  std::vector<BlendFace>& faces = facesScratch;
  MeasureFaces(mesh, vc, weighted, faces);
  double* a1 = weights.a1.data();
  double* a2 = weights.a2.data();
  double* b2 = weights.b2.data();
  double* b1 = weights.b1.data();
  // Each vertex blends its corners in face order; each corner's weights belong to one vertex.
  ParallelForEach(0, uTable.Count(), [&](int v) {
    DPoint3 normal, tangentA, tangentB;
    for (int c = vc.Begin(v); c < vc.End(v); ++c) {
      const int L = vc.corners[static_cast<size_t>(c)];
      const BlendFace& b = faces[static_cast<size_t>(L / 3)];
      if (weighted) normal += b.normal * static_cast<double>(b.angle[L % 3]);
      else normal += b.normal;
      BlendTangent(tangentA, b.unit1, b.unit2, a1[L], a2[L], refill);
      BlendTangent(tangentB, b.unit2, b.unit1, b2[L], b1[L], refill);
    }
    const Point3 a = Normalize(tangentA).ToPoint3();
    const Point3 bt = Normalize(tangentB).ToPoint3();
    const Point3 nv = Normalize(normal).ToPoint3();
    const Matrix3 frame = orthogonalize == 1 ? BuildTangentFrame(nv, bt) : Matrix3(a, bt, nv, Point3(0, 0, 0));
    StoreFrame(uTable, v, frame);
    vTable[v] = uTable[v];
  });
}

bool NeedsRefill(const EdgeWeightTables& w, int refillWeights, int corners) {
  return w.a1.empty() || refillWeights == 1 || w.a1.Count() != corners || w.a2.Count() != corners || w.b2.Count() != corners ||
         w.b1.Count() != corners;
}
