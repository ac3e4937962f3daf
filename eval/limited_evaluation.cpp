/*
 * Sets up the per-position state of a vertex-limited evaluation and builds the frames of its
 * listed vertices. The constructor copies the limit list, makes its length the evaluation's vertex
 * count and marks repeated entries; the frame builder then hands that same copy to the weighted
 * edge blend.
 */
#include "eval/limited_evaluation.h"

#include "frames/limit_positions.h"

LimitedEvaluation::LimitedEvaluation(kelvane& m, TimeValue t, ModContext& mc, const EvalSwitches& sw, Mesh& incomingMesh,
                                     const Tab<int32_t>& limitArray)
    : ev(m, t, mc, sw), limit(limitArray), fullCount(incomingMesh.getNumVerts()) {
  ev.incoming = &incomingMesh;
  ev.N = limit.Count();
  const LimitPositions positions(limit);
  repeats.resize(static_cast<size_t>(ev.N));
  // With limit {4, 9, 4} the flags are false, false, true: only the first position of vertex 4
  // counts as its own.
  for (int k = 0; k < ev.N; ++k) repeats[static_cast<size_t>(k)] = positions.First(limit[k]) != k;
}

void BuildLimitedTransforms(LimitedEvaluation& le, const Mesh& mesh, int rebuildFaceList, Tab<Matrix3>& u, Tab<Matrix3>& v) {
  kelvane& m = le.ev.mod;
  const ListedVertices listed{le.limit, m.facecToCalcSurfaceFor, rebuildFaceList, le.ev.sw.debugOn};
  // Every caller refills the shared weights.
  WeightedEdgeBlend(mesh, le.ev.N, {1, le.ev.sw.doWeightedNorms, le.ev.sw.orthogonalize},
                    {m.edgeWeightA1, m.edgeWeightA2, m.edgeWeightB2, m.edgeWeightB1}, u, v, &listed);
}
