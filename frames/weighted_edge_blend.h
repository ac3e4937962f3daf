#pragma once
// Surface algorithm 4 (the default): per-vertex tangents blended from the face edges at
// each corner with signed projection weights, in double precision. The weights are cached
// per face corner in the modifier so later meshes reuse them unchanged.
#include <cstdint>

#include "frames/surface_algorithm.h"
#include "host/dpoint3.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// The listed vertices of a vertex limit array, for a blend of those vertices only: entry k
// of both tables belongs to the vertex at position k of the array, and the frames are built
// from the faces of faceList, the weight tables indexed by 3 x (position in faceList) +
// corner. A corner accumulates at the first position of its vertex only; a position that no
// listed face reaches (and every later position of a repeated vertex) keeps zero
// accumulators, which store as identity. Faces of the list beyond the mesh, or with a corner
// beyond it, are skipped.
struct ListedVertices {
  const Tab<int32_t>& limit;
  Tab<int32_t>& faceList;
  // 1 (when reference data is cached) first makes faceList every face, ascending, with a
  // corner whose vertex is listed; DebugOn 1 traces that rebuild.
  int rebuildFaceList = 0;
  int debugOn = 0;
};

struct EdgeBlendSettings {
  int refillWeights = 0;    // 1 recomputes the edge weights
  int doWeightedNorms = 1;  // DoWeightedNorms
  // Orthogonalize exactly 1 squares the frame: on the whole mesh it is
  // BuildTangentFrame(normal, tangentB); on listed vertices the host's Orthogonalize of the
  // raw rows. Otherwise the frame is the raw rows (tangentA, tangentB, normal).
  int orthogonalize = 1;
};

// Refill mode (refillWeights 1, an empty cache, or a cache sized for another corner count,
// such as a face list or another mesh) sizes the four weight tables to 3 x face count (of
// the mesh, or of the face list), computes the weights and stores them; reuse mode reads
// them. Without `listed` the tables get vertexCount records, one per vertex; with it, one
// per limit position (vertexCount is then not read). Both tables receive the same records.
void WeightedEdgeBlend(const Mesh& mesh, int vertexCount, const EdgeBlendSettings& settings, EdgeWeightTables weights,
                       Tab<Matrix3>& uTable, Tab<Matrix3>& vTable, const ListedVertices* listed = nullptr);

// True when the weight tables are to be refilled for a mesh or face list of `corners` face
// corners: refillWeights 1, an empty cache, or any table of another size.
bool NeedsRefill(const EdgeWeightTables& w, int refillWeights, int corners);

// Adds the unit edge times its weight to the tangent. The weight is the projection of the
// edge on the current tangent direction, stored into slot when refilling, read from it when
// reusing; a zero weight adds nothing.
inline void BlendEdge(DPoint3& tangent, const DPoint3& unitEdge, double& slot, bool refill) {
  double w;
  if (refill) {
    w = DotProd(Normalize(tangent), unitEdge);
    slot = w;
  } else {
    w = slot;
  }
  if (w != 0.0) tangent += unitEdge * w;
}

// One tangent's update at a face corner, from the corner's two unit edges: a tangent of
// length 0 starts along the first edge with weight 1 (firstSlot = 1); otherwise the first
// edge is blended in through firstSlot. The second edge is blended in through secondSlot
// either way. Refilling stores the weights (signed projections of the unit edges on the
// tangent) into the slots; reusing reads them.
inline void BlendTangent(DPoint3& tangent, const DPoint3& first, const DPoint3& second, double& firstSlot, double& secondSlot,
                         bool refill) {
  // The length is 0 exactly when its square is (a square root is 0 only of 0, and NaN
  // compares unequal either way), so no root is taken.
  const double lengthSquared = tangent.x * tangent.x + tangent.y * tangent.y + tangent.z * tangent.z;
  if (lengthSquared == 0.0) {
    tangent = first;
    firstSlot = 1.0;
  } else {
    BlendEdge(tangent, first, firstSlot, refill);
  }
  BlendEdge(tangent, second, secondSlot, refill);
}
