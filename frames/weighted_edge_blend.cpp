#include "frames/weighted_edge_blend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "frames/frame_math.h"
#include "frames/limit_positions.h"
#include "frames/vertex_corners.h"
#include "host/dpoint3.h"
#include "host/parallel.h"
#include "model/trace.h"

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

// What one blend covers: table entry e gathers the corners vc lists for it, and face f of vc
// is mesh face faceIndex[f], or mesh face f when faceIndex is null.
struct BlendScope {
  const VertexCorners& vc;
  const int32_t* faceIndex;
  bool hostOrthogonalize;  // listed vertices square their frames with the host's Orthogonalize

  int MeshFace(int f) const { return faceIndex != nullptr ? faceIndex[f] : f; }
};

// What the blend reads of one face: the normal and the two edges normalised once more (the
// blend works on normalise(ê1) and normalise(ê2)), all in double, and the corner angles.
struct BlendFace {
  DPoint3 normal, unit1, unit2;
  float angle[3];
};

void MeasureFaces(const Mesh& mesh, const BlendScope& scope, bool weighted, std::vector<BlendFace>& faces) {
  faces.resize(scope.vc.faceUsed.size());
  ParallelFor(0, static_cast<int>(faces.size()), [&](int lo, int hi) {
    Point3 p[3];
    for (int f = lo; f < hi; ++f) {
      if (!scope.vc.faceUsed[static_cast<size_t>(f)]) continue;
      FaceCorners(mesh, mesh.faces[scope.MeshFace(f)], p);
      const DFaceFrame ff = DFaceEdgesAndNormal(p);
      BlendFace& b = faces[static_cast<size_t>(f)];
      b.normal = ff.normal;
      b.unit1 = Normalize(ff.e1);
      b.unit2 = Normalize(ff.e2);
      if (weighted) CornerAngles(p, b.angle);
    }
  });
}

Matrix3 SquaredFrame(const Point3& a, const Point3& b, const Point3& n, int orthogonalize, bool hostOrthogonalize) {
  if (orthogonalize == 1 && !hostOrthogonalize) return BuildTangentFrame(n, b);
  Matrix3 frame(a, b, n, Point3(0, 0, 0));
  if (orthogonalize == 1) frame.Orthogonalize();
  return frame;
}

// Fills every entry of both tables, sized beforehand, from the corners the scope gathers.
void Blend(const Mesh& mesh, const BlendScope& scope, const EdgeBlendSettings& settings, EdgeWeightTables weights,
           Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const int corners = 3 * static_cast<int>(scope.vc.faceUsed.size());
  const bool refill = NeedsRefill(weights, settings.refillWeights, corners);
  if (refill) ResetWeights(weights, corners);

  const bool weighted = settings.doWeightedNorms != 0;
  thread_local std::vector<BlendFace> facesScratch;
  std::vector<BlendFace>& faces = facesScratch;
  MeasureFaces(mesh, scope, weighted, faces);
  double* a1 = weights.a1.data();
  double* a2 = weights.a2.data();
  double* b2 = weights.b2.data();
  double* b1 = weights.b1.data();
  const VertexCorners& vc = scope.vc;
  // Each entry blends its corners in face order; each corner's weights belong to one entry.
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
    const Matrix3 frame = SquaredFrame(Normalize(tangentA).ToPoint3(), Normalize(tangentB).ToPoint3(),
                                       Normalize(normal).ToPoint3(), settings.orthogonalize, scope.hostOrthogonalize);
    StoreFrame(uTable, v, frame);
    vTable[v] = uTable[v];
  });
}

void RebuildFaceList(const Mesh& mesh, const LimitPositions& positions, Tab<int32_t>& faceList) {
  faceList.ZeroCount();
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    for (const DWORD v : mesh.faces[f].v) {
      if (v <= static_cast<DWORD>(INT32_MAX) && positions.First(static_cast<int32_t>(v)) >= 0) {
        faceList.Append(f);
        break;
      }
    }
  }
}

void BlendListed(const Mesh& mesh, const ListedVertices& listed, const EdgeBlendSettings& settings, EdgeWeightTables weights,
                 Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const int n = listed.limit.Count();
  FillIdentity(uTable, n);
  FillIdentity(vTable, n);
  const LimitPositions positions(listed.limit);
  if (listed.rebuildFaceList == 1) {
    Tracer(listed.debugOn == 1)(L"Recaching the facecToCalcSurfaceFor bitarray\n");
    RebuildFaceList(mesh, positions, listed.faceList);
  }
  if (listed.faceList.Count() > INT_MAX / 3) return;  // the corner tables could not be indexed
  thread_local VertexCorners cornersScratch;
  ListedCornersOf(mesh, listed.faceList, positions, n, cornersScratch);
  Blend(mesh, {cornersScratch, listed.faceList.data(), true}, settings, weights, uTable, vTable);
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

void WeightedEdgeBlend(const Mesh& mesh, int vertexCount, const EdgeBlendSettings& settings, EdgeWeightTables weights,
                       Tab<Matrix3>& uTable, Tab<Matrix3>& vTable, const ListedVertices* listed) {
  if (listed != nullptr) {
    BlendListed(mesh, *listed, settings, weights, uTable, vTable);
    return;
  }
  if (mesh.getNumFaces() > INT_MAX / 3) {  // the corner tables could not be indexed
    FillIdentity(uTable, vertexCount);
    FillIdentity(vTable, vertexCount);
    return;
  }
  // Every entry is written by the blend.
  SizeTable(uTable, vertexCount);
  SizeTable(vTable, vertexCount);
  Blend(mesh, {CornersOf(mesh, vertexCount, UsableVertexCount(mesh, vertexCount)), nullptr, false}, settings, weights, uTable,
        vTable);
}

bool NeedsRefill(const EdgeWeightTables& w, int refillWeights, int corners) {
  return w.a1.empty() || refillWeights == 1 || w.a1.Count() != corners || w.a2.Count() != corners || w.b2.Count() != corners ||
         w.b1.Count() != corners;
}
