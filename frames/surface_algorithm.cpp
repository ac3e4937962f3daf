/*
 * Sends a mesh to one of six frame builders by algorithm number, passing each only the settings
 * and caches it takes.
 */
#include "frames/surface_algorithm.h"

#include "frames/edge_closest_to_up.h"
#include "frames/first_face_edge.h"
#include "frames/index_gradient.h"
#include "frames/map_gradient.h"
#include "frames/map_gradient_raw.h"
#include "frames/weighted_edge_blend.h"

// A negative n counts as zero, because casting -1 to size_t would ask for an enormous table.
// Assigning also overwrites records from an earlier run, so no old frame survives in a reused
// table.
void FillIdentity(Tab<Matrix3>& table, int n) { table.vec().assign(n > 0 ? static_cast<size_t>(n) : 0, Matrix3()); }

void BuildSurfaceTransforms(const Mesh& mesh, int vertexCount, const SurfaceSettings& settings, EdgeWeightTables edgeWeights,
                            UpEdgeTables upEdges, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  switch (settings.algorithm) {
    case kMapGradient: MapGradient(mesh, vertexCount, settings.mapChannel, settings.doWeightedNorms, uTable, vTable); break;
    case kFirstFaceEdge: FirstFaceEdge(mesh, vertexCount, settings.doWeightedNorms, uTable, vTable); break;
    case kIndexGradient: IndexGradient(mesh, vertexCount, settings.doWeightedNorms, uTable, vTable); break;
    case kMapGradientRaw: MapGradientRaw(mesh, vertexCount, settings.mapChannel, settings.doWeightedNorms, uTable, vTable); break;
    case kWeightedEdgeBlend:
      WeightedEdgeBlend(mesh, vertexCount, {settings.refillWeights, settings.doWeightedNorms, settings.orthogonalize},
                        edgeWeights, uTable, vTable);
      break;
    // Takes 5 and every number without a case, such as -1 or 9, so the tables get built for any
    // stored value.
    default: EdgeClosestToUp(mesh, vertexCount, settings.upVector, settings.doWeightedNorms, upEdges, uTable, vTable); break;
  }
}
