// Stages 5 and 6: the morph blur and the write-back of the accumulated offsets.
#include <algorithm>

#include "eval/pipeline_stages.h"
#include "host/tri_object.h"
#include "params/param_ids.h"

void MorphBlurStage(TriEvaluation& ev) { ev.trace(L"about to set values\n"); }

void WriteBackStage(TriEvaluation& ev) {
  const int dominance = ev.mod.pblock2->GetInt(param::MorphUVDominance);
  const Tab<Matrix3>& stack = dominance == 0 ? ev.stackU : ev.stackV;
  Mesh& mesh = ev.incoming->GetMesh();
  const int n = std::min({ev.N, mesh.getNumVerts(), ev.offsets.Count(), stack.Count()});
  for (int k = 0; k < n; ++k) {
    const Point3& d = ev.offsets[k];
    if (Length(d) == 0.0f) continue;
    mesh.verts[k] += d * Inverse(stack[k]);
  }
  ev.trace(L"ended mod\n");
}
