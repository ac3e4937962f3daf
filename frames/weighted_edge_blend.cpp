#include "frames/weighted_edge_blend.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "frames/frame_math.h"
#include "frames/frame_passes.h"
#include "frames/limit_positions.h"
#include "frames/vertex_corners.h"
#include "host/dpoint3.h"
#include "host/parallel.h"
#include "model/trace.h"

namespace {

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
};

// Fills every entry of both tables, sized beforehand, from the corners the scope gathers.
void Blend(const Mesh& mesh, const BlendScope& scope, const EdgeBlendSettings& settings, EdgeWeightTables weights,
           Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const int corners = 3 * static_cast<int>(scope.vc.faceUsed.size());
  const bool refill = NeedsRefill(weights, settings.refillWeights, corners);
  if (refill) ResetWeights(weights, corners);

  const VertexBlend blend{scope.vc,
                          scope.faceIndex,
                          weights.a1.data(),
                          weights.a2.data(),
                          weights.b2.data(),
                          weights.b1.data(),
                          refill,
                          settings.doWeightedNorms != 0,
                          settings.orthogonalize == 1,
                          scope.hostOrthogonalize};
  BlendVertexFrames(mesh, blend, uTable, vTable);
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
