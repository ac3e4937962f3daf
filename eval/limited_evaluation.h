#pragma once
// The working state of one vertex-limited evaluation. Every per-vertex table of the
// triangle pipeline's state (reference data, stack selection, transforms, accumulated
// offsets, the working positions) holds one entry per limit position: entry k belongs to
// vertex limit[k]. Whole-mesh sources are read at that vertex.
#include <cstdint>
#include <vector>

#include "eval/tri_evaluation.h"
#include "frames/weighted_edge_blend.h"
#include "host/tab.h"

struct LimitedEvaluation {
  // limit must be non-empty with every entry inside the incoming mesh.
  LimitedEvaluation(kelvane& m, TimeValue t, ModContext& mc, const EvalSwitches& sw, Mesh& incomingMesh,
                    const Tab<int32_t>& limitArray);

  int Vertex(int k) const { return limit[k]; }
  // A later position of a vertex listed more than once: its offset is computed like any
  // other but never written, so each listed vertex moves once.
  bool Repeats(int k) const { return repeats[static_cast<size_t>(k)]; }

  // ev.N is the number of limit positions; ev.workingVerts holds the working positions of the
  // listed vertices only.
  TriEvaluation ev;
  Tab<int32_t> limit;  // a copy: the array cannot change under the evaluation
  int fullCount;       // the incoming mesh's vertex count
  std::vector<bool> repeats;
  // The incoming mesh with the working positions of the listed vertices, made only when
  // some channel rebuilds channel transforms on it.
  Mesh fullWorking;
};

// Entry k = whole[limit[k]]; whole must reach every listed vertex.
template <typename T>
Tab<T> GatherListed(const Tab<T>& whole, const Tab<int32_t>& limit) {
  Tab<T> out;
  out.SetCount(limit.Count());
  for (int k = 0; k < limit.Count(); ++k) out[k] = whole[limit[k]];
  return out;
}

// Builds the frames of the listed vertices on the mesh into the two tables, rebuilding the
// modifier's face list first when rebuildFaceList is 1; every build refills the shared
// edge weights.
void BuildLimitedTransforms(LimitedEvaluation& le, const Mesh& mesh, int rebuildFaceList, Tab<Matrix3>& u, Tab<Matrix3>& v);
