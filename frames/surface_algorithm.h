#pragma once
// The surface algorithms that turn a triangle mesh into the two per-vertex transform
// tables (u-dominant and v-dominant), each entry the inverse of a vertex frame.
#include <cstdint>

#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// Values of SurfaceAlgorithm; any value outside 0-4 selects EdgeClosestToUp.
enum SurfaceAlgorithmKind : int {
  kMapGradient = 0,
  kFirstFaceEdge = 1,
  kIndexGradient = 2,
  kMapGradientRaw = 3,
  kWeightedEdgeBlend = 4,
  kEdgeClosestToUp = 5,
};

// True for the algorithms that read mapping coordinates (0 and 3).
inline bool AlgorithmUsesMap(int algorithm) { return algorithm == kMapGradient || algorithm == kMapGradientRaw; }

// The corner-weight cache of WeightedEdgeBlend, held by the modifier: one entry per face
// corner, entry 3*f + k. The four tables always have one common length.
struct EdgeWeightTables {
  Tab<double>& a1;
  Tab<double>& a2;
  Tab<double>& b2;
  Tab<double>& b1;
};

// The closest-edge choice of EdgeClosestToUp, one (vertex, neighbour) pair per vertex.
struct UpEdgeTables {
  Tab<int32_t>& vertex;
  Tab<int32_t>& neighbour;
};

struct SurfaceSettings {
  int algorithm = kWeightedEdgeBlend;  // SurfaceAlgorithm
  int mapChannel = 1;                  // for the map-based algorithms
  int doWeightedNorms = 1;             // DoWeightedNorms
  int orthogonalize = 1;               // Orthogonalize (WeightedEdgeBlend only)
  int upVector = 1;                    // UpVector (EdgeClosestToUp only)
  int refillWeights = 0;               // WeightedEdgeBlend: 1 recomputes the weights
};

// Runs the selected algorithm on the mesh. Both tables are sized to vertexCount and set to
// identity first, so an algorithm that gives up leaves identity records. The mesh is only
// read. A face with a corner whose vertex index is not below both vertexCount and the
// mesh's vertex count is skipped whole. edgeWeights is used by
// WeightedEdgeBlend, upEdges by EdgeClosestToUp (filled when its vertex table is empty).
void BuildSurfaceTransforms(const Mesh& mesh, int vertexCount, const SurfaceSettings& settings, EdgeWeightTables edgeWeights,
                            UpEdgeTables upEdges, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);

// Sizes a table to n identity records.
void FillIdentity(Tab<Matrix3>& table, int n);
