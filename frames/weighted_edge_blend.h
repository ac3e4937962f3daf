#pragma once
// Surface algorithm 4 (the default): per-vertex tangents blended from the face edges at
// each corner with signed projection weights, in double precision. The weights are cached
// per face corner in the modifier so later meshes reuse them unchanged.
#include "frames/surface_algorithm.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// Refill mode (refillWeights 1, an empty cache, or a cache that covers fewer than
// 3 x face count corners) sizes the four weight tables to 3 x face count, computes the
// weights and stores them; reuse mode reads them. With orthogonalize exactly 1 the frame is
// BuildTangentFrame(normal, tangentB); otherwise the raw rows (tangentA, tangentB, normal).
// Both tables receive the same records.
void WeightedEdgeBlend(const Mesh& mesh, int vertexCount, int refillWeights, int doWeightedNorms, int orthogonalize,
                       EdgeWeightTables weights, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);
