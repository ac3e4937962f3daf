// The reference stage of the vertex-limited pipeline: the positions, selection weights and
// frames of the listed vertices, cached once into the instance's record.
#include "eval/limited_stages.h"
#include "eval/pipeline_stages.h"
#include "frames/converted_objects.h"
#include "frames/selection_weights.h"
#include "model/feedback.h"

namespace {

const wchar_t* kLoadMismatch = L"Reference Mesh Vert count doesn't match, recache reference";

vLocalMeshData& Record(LimitedEvaluation& le) { return *static_cast<vLocalMeshData*>(le.ev.mc.localData); }

// The record must hold one entry per limit position, and the mesh must still have the
// vertex count the listed vertices were cached from.
StageResult LoadLimitedReference(LimitedEvaluation& le) {
  const vLocalMeshData& rec = Record(le);
  const int n = le.ev.N;
  le.ev.trace(L"Loading cached Reference data\n");
  if (rec.referenceCache.Count() != n || rec.uDominantTransforms.Count() != n || rec.vDominantTransforms.Count() != n ||
      le.ev.mod.fullVertexCount != le.fullCount) {
    FeedbackType3(kLoadMismatch);
    return StageResult::kAbort;
  }
  return StageResult::kContinue;
}

StageResult ComputeLimitedReference(LimitedEvaluation& le) {
  TriEvaluation& ev = le.ev;
  vLocalMeshData& rec = Record(le);
  ev.trace(L"Caching Reference data\n");
  ConvertedObjects converted;
  const Mesh* ref = ev.sw.referenceObject ? converted.PolygonThenTriangle(ev.sw.referenceObject, ev.t) : ev.incoming;
  // A reference of another vertex count would leave the listed vertices pointing at other
  // vertices of the incoming mesh.
  if (!ref || ref->getNumVerts() != le.fullCount) {
    FeedbackType3(L"Reference Mesh Vert count doesn't match stack mesh, recache reference");
    return StageResult::kAbort;
  }
  const int n = ev.N;
  if (rec.selectionWeights.empty() || ev.sw.reCacheReferenceSelection == 1) {
    rec.SetSelectionWeights(GatherListed(SelectionWeights(*ref, ref->VertexTempSel()), le.limit));
  } else if (rec.selectionWeights.Count() != n) {
    Tab<float> resized = rec.selectionWeights;  // extra positions weigh 0
    resized.SetCount(n);
    rec.SetSelectionWeights(std::move(resized));
  }
  ev.trace(L"Done recaching the reference nodes selection\n");
  rec.cachedVertexCount = n;
  ev.mod.fullVertexCount = ref->getNumVerts();
  rec.SetReferenceCache(GatherListed(ref->verts, le.limit));
  Tab<Matrix3> u, v;
  BuildLimitedTransforms(le, *ref, 1, u, v);
  StoreReferenceTransforms(ev, std::move(u), std::move(v));
  return StageResult::kContinue;
}

}  // namespace

StageResult LimitedReferenceStage(LimitedEvaluation& le) {
  const vLocalMeshData& rec = Record(le);
  const EvalSwitches& sw = le.ev.sw;
  const bool load = sw.lockCaching != 0 || (!rec.referenceCache.empty() && rec.recacheRequested != 1 && sw.cacheReference != 0);
  if ((load ? LoadLimitedReference(le) : ComputeLimitedReference(le)) == StageResult::kAbort) return StageResult::kAbort;
  FinishReferenceStage(le.ev);
  return StageResult::kContinue;
}
