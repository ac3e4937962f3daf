/*
 * Computes frames for the listed vertices in one walk over the face list: each corner adds its
 * normal and two edge tangents to double-precision accumulators, and every sum is then normalised
 * into a frame. LimitPositions turns a corner's vertex into its accumulator, while the corner's
 * place in the face list picks its entry in the weight tables. The face list must therefore be
 * final before the weights are sized.
 */
#include "frames/limited_weighted_edge_blend.h"

#include <climits>
#include <vector>

#include "frames/frame_math.h"
#include "frames/limit_positions.h"
#include "frames/weighted_edge_blend.h"
#include "host/dpoint3.h"
#include "model/trace.h"

namespace {

void RebuildFaceList(const Mesh& mesh, const LimitPositions& positions, Tab<int32_t>& faceList) {
  faceList.ZeroCount();
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    for (const DWORD v : mesh.faces[f].v) {
      // An index above INT32_MAX could turn negative in the cast and match a negative entry of the
      // array, so it is ruled out before the lookup.
      if (v <= static_cast<DWORD>(INT32_MAX) && positions.First(static_cast<int32_t>(v)) >= 0) {
        faceList.Append(f);
        break;
      }
    }
  }
}

}  // namespace

void LimitedWeightedEdgeBlend(const Mesh& mesh, const Tab<int32_t>& limit, Tab<int32_t>& faceList,
                              const LimitedBlendSettings& settings, EdgeWeightTables weights, Tab<Matrix3>& uTable,
                              Tab<Matrix3>& vTable) {
  const int n = limit.Count();
  FillIdentity(uTable, n);
  FillIdentity(vTable, n);
  const LimitPositions positions(limit);
  if (settings.rebuildFaceList == 1) {
    Tracer(settings.debugOn == 1)(L"Recaching the facecToCalcSurfaceFor bitarray\n");
    RebuildFaceList(mesh, positions, faceList);
  }
  // Keeps 3 * Count() within int: 715827882 faces give 2147483646 corners, and one more would
  // overflow. Both tables are already identity here.
  if (faceList.Count() > INT_MAX / 3) return;
  const int corners = 3 * faceList.Count();
  const bool refill = NeedsRefill(weights, settings.refillWeights, corners);
  if (refill) {
    for (Tab<double>* table : {&weights.a1, &weights.a2, &weights.b2, &weights.b1}) {
      table->SetCount(corners);
      table->Fill(1.0);
    }
  }

  const size_t count = static_cast<size_t>(n);
  std::vector<DPoint3> normal(count), tangentA(count), tangentB(count);
  const bool weighted = settings.doWeightedNorms != 0;
  Point3 p[3];
  for (int i = 0; i < faceList.Count(); ++i) {
    const int f = faceList[i];
    if (f < 0 || f >= mesh.getNumFaces() || !FaceInRange(mesh.faces[f], mesh.getNumVerts())) continue;
    const Face& face = mesh.faces[f];
    FaceCorners(mesh, face, p);
    const DFaceFrame ff = DFaceEdgesAndNormal(p);
    // The blend works on the face's unit edges normalised once more.
    const DPoint3 unit1 = Normalize(ff.e1), unit2 = Normalize(ff.e2);
    for (int j = 0; j < 3; ++j) {
      const int at = positions.First(static_cast<int32_t>(face.v[j]));
      if (at < 0) continue;
      const size_t k = static_cast<size_t>(at);
      // Skipped faces keep their entries, since i is the list position: corner 2 of list entry 4
      // is entry 14, whatever face number it holds.
      const int L = 3 * i + j;
      if (weighted) normal[k] += ff.normal * static_cast<double>(CornerAngle(p, j));
      else normal[k] += ff.normal;
      BlendTangent(tangentA[k], unit1, unit2, weights.a1[L], weights.a2[L], refill);
      // The second tangent swaps the edges, so b2 goes with unit2 and comes before b1.
      BlendTangent(tangentB[k], unit2, unit1, weights.b2[L], weights.b1[L], refill);
    }
  }

  for (int k = 0; k < n; ++k) {
    const size_t at = static_cast<size_t>(k);
    Matrix3 frame(Normalize(tangentA[at]).ToPoint3(), Normalize(tangentB[at]).ToPoint3(), Normalize(normal[at]).ToPoint3(),
                  Point3(0, 0, 0));
    if (settings.orthogonalize == 1) frame.Orthogonalize();
    StoreFrame(uTable, k, frame);
    vTable[k] = uTable[k];
  }
}
