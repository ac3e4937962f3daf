#pragma once
// Surface algorithm 4 (the default): per-vertex tangents blended from the face edges at
// each corner with signed projection weights, in double precision. The weights are cached
// per face corner in the modifier so later meshes reuse them unchanged.
#include "frames/surface_algorithm.h"
#include "host/dpoint3.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// Refill mode (refillWeights 1, an empty cache, or a cache sized for another corner count,
// such as the vertex-limited builder's face list) sizes the four weight tables to
// 3 x face count, computes the weights and stores them; reuse mode reads them. With
// orthogonalize exactly 1 the frame is BuildTangentFrame(normal, tangentB); otherwise the
// raw rows (tangentA, tangentB, normal). Both tables receive the same records.
void WeightedEdgeBlend(const Mesh& mesh, int vertexCount, int refillWeights, int doWeightedNorms, int orthogonalize,
                       EdgeWeightTables weights, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);

// True when the weight tables are to be refilled for a mesh or face list of `corners` face
// corners: refillWeights 1, an empty cache, or any table of another size.
bool NeedsRefill(const EdgeWeightTables& w, int refillWeights, int corners);

// One tangent's update at a face corner, from the corner's two unit edges: a tangent of
// length 0 starts along the first edge with weight 1 (firstSlot = 1); otherwise the first
// edge is blended in through firstSlot. The second edge is blended in through secondSlot
// either way. Refilling stores the weights (signed projections of the unit edges on the
// tangent) into the slots; reusing reads them.
void BlendTangent(DPoint3& tangent, const DPoint3& first, const DPoint3& second, double& firstSlot, double& secondSlot,
                  bool refill);
