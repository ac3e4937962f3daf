#pragma once
// The frames of the listed vertices of a vertex limit array only, built like
// WeightedEdgeBlend from the faces that touch them. Entry k of every table belongs to the
// vertex at position k of the array; the shared edge-weight tables are indexed by
// 3 x (position of the face in the face list) + corner.
#include <cstdint>

#include "frames/surface_algorithm.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

struct LimitedBlendSettings {
  int refillWeights = 1;    // 1 recomputes the edge weights (every caller passes 1)
  int rebuildFaceList = 0;  // 1 when reference data is cached
  int doWeightedNorms = 1;  // DoWeightedNorms
  int orthogonalize = 1;    // Orthogonalize: exactly 1 applies the host's Orthogonalize
  int debugOn = 0;          // DebugOn: traces the face-list rebuild
};

// Sizes both tables to limit.Count() identity records and fills them. With rebuildFaceList
// 1 the face list becomes every face, ascending, with a corner whose vertex is listed.
// Weights are refilled when refillWeights is 1, the tables are empty or sized for another
// face list. A corner accumulates at the first position of its vertex only; a listed
// vertex that no listed face reaches (and every later position of a repeated vertex) keeps
// zero accumulators, which store as identity. Faces of the list beyond the mesh, or with a
// corner beyond it, are skipped.
void LimitedWeightedEdgeBlend(const Mesh& mesh, const Tab<int32_t>& limit, Tab<int32_t>& faceList,
                              const LimitedBlendSettings& settings, EdgeWeightTables weights, Tab<Matrix3>& uTable,
                              Tab<Matrix3>& vTable);
