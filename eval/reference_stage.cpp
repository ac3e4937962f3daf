// Stage 1: the reference positions, selection weights and transforms of this instance,
// computed once into its reference record and loaded from there afterwards.
#include <utility>

#include "eval/pipeline_stages.h"
#include "frames/converted_objects.h"
#include "frames/selection_weights.h"
#include "frames/surface_algorithm.h"
#include "host/mn_mesh.h"
#include "model/feedback.h"
#include "model/trace.h"

namespace {

// The mesh the reference is taken from: the reference node's, through the polygon form
// first, or the incoming mesh itself.
const Mesh* ReferenceMesh(TriEvaluation& ev, ConvertedObjects& converted) {
  if (!ev.sw.referenceObject) return ev.incoming;
  return converted.PolygonThenTriangle(ev.sw.referenceObject, ev.t);
}

vLocalMeshData& Record(TriEvaluation& ev) { return *static_cast<vLocalMeshData*>(ev.mc.localData); }

StageResult LoadReference(TriEvaluation& ev, int V) {
  vLocalMeshData& rec = Record(ev);
  ev.trace(L"Loading cached Reference data\n");
  // Tables that do not cover the cached positions (a partly loaded record) are treated
  // like a count mismatch: the record must be cached again.
  // A limited view also needs the mesh its listed vertices were cached from.
  if (rec.referenceCache.Count() != V || rec.uDominantTransforms.Count() != V || rec.vDominantTransforms.Count() != V ||
      (ev.view.Limited() && ev.mod.fullVertexCount != ev.view.FullCount())) {
    FeedbackType3(L"Reference Mesh Vert count doesn't match, recache reference");
    return StageResult::kAbort;
  }
  ev.N = V;
  return StageResult::kContinue;
}

// The edge choice of EdgeClosestToUp is made on the reference mesh; target building, which
// reads the modifier's copy, must orient its frames by the same edges as the evaluation.
void CopyUpEdges(const vLocalMeshData& from, vLocalMeshData& to) {
  to.upEdgeVertex = from.upEdgeVertex;
  to.upEdgeNeighbour = from.upEdgeNeighbour;
}

StageResult ComputeReference(TriEvaluation& ev, int V) {
  vLocalMeshData& rec = Record(ev);
  ev.trace(L"Caching Reference data\n");
  ConvertedObjects converted;
  const Mesh* ref = ReferenceMesh(ev, converted);
  // On a limited view, a reference of another vertex count would leave the listed vertices
  // pointing at other vertices of the incoming mesh.
  if (!ref || ref->getNumVerts() != (ev.view.Limited() ? ev.view.FullCount() : V)) {
    FeedbackType3(L"Reference Mesh Vert count doesn't match stack mesh, recache reference");
    return StageResult::kAbort;
  }
  if (!ev.view.Limited() && AlgorithmUsesMap(ev.sw.surfaceAlgorithm) && !ref->mapSupport(ev.sw.referenceMapChannel)) {
    FeedbackType3(L"Reference Mesh Mapping Channel Invalid (surface algoritm uses mapping coordinates");
    return StageResult::kAbort;
  }
  if (rec.selectionWeights.empty() || ev.sw.reCacheReferenceSelection == 1) {
    rec.SetSelectionWeights(RecordSelectionWeights(ev.mod, *ref, ref->VertexTempSel(), V,
                                                   [&](Tab<float> w) { return ev.view.Gather(std::move(w)); }));
  } else if (rec.selectionWeights.Count() != V) {
    // Stored weights for another vertex count: extra vertices weigh 0.
    Tab<float> resized = rec.selectionWeights.tab();
    resized.SetCount(V);
    rec.SetSelectionWeights(std::move(resized));
  }
  ev.trace(L"Done recaching the reference nodes selection\n");
  ev.N = V;
  rec.cachedVertexCount = V;
  if (ev.view.Limited()) ev.mod.fullVertexCount = ref->getNumVerts();
  rec.SetReferenceCache(ev.view.Gather(ref->verts.tab()));

  SurfaceSettings settings = StackSurfaceSettings(ev, ev.sw.referenceMapChannel);
  if (ev.poly) settings.refillWeights = 1;  // the polygon pipeline recomputes the edge weights here
  const bool upEdgeAlgorithm = ev.sw.surfaceAlgorithm > kWeightedEdgeBlend || ev.sw.surfaceAlgorithm < kMapGradient;
  if (!ev.view.Limited() && upEdgeAlgorithm) rec.upEdgeVertex.ZeroCount();
  Tab<Matrix3> u, v;
  BuildFrames(ev, *ref, settings, 1, u, v);
  StoreReferenceTransforms(ev, std::move(u), std::move(v));
  return StageResult::kContinue;
}

void RefreshModifierCopy(TriEvaluation& ev) {
  kelvane& m = ev.mod;
  if (!m.modifierReferenceCopy) m.modifierReferenceCopy = std::make_unique<vLocalMeshData>();
  vLocalMeshData& copy = *m.modifierReferenceCopy;
  if (copy.referenceCache.Count() == ev.N) return;
  const vLocalMeshData& rec = Record(ev);
  copy.cachedVertexCount = ev.N;
  copy.SetReferenceCache(rec.referenceCache);
  copy.SetSelectionWeights(rec.selectionWeights);
  copy.SetUDominantTransforms(rec.uDominantTransforms);
  copy.SetVDominantTransforms(rec.vDominantTransforms);
  CopyUpEdges(rec, copy);
}

}  // namespace

void StoreReferenceTransforms(TriEvaluation& ev, Tab<Matrix3> u, Tab<Matrix3> v) {
  vLocalMeshData& rec = Record(ev);
  ev.trace(L"Done recaching the reference nodes selection 1\n");
  rec.SetUDominantTransforms(std::move(u));
  rec.SetVDominantTransforms(std::move(v));
  rec.ShareAlikeTransforms();
  if (vLocalMeshData* copy = ev.mod.modifierReferenceCopy.get()) {
    copy->cachedVertexCount = ev.N;
    copy->SetReferenceCache(rec.referenceCache);
    copy->SetUDominantTransforms(rec.uDominantTransforms);
    copy->SetVDominantTransforms(rec.vDominantTransforms);
    CopyUpEdges(rec, *copy);
    rec.recacheRequested = 0;
  }
}

void FinishReferenceStage(TriEvaluation& ev) {
  vLocalMeshData& rec = Record(ev);
  ev.R = &rec.referenceCache.tab();
  ev.referenceWeights = &rec.selectionWeights.tab();
  ev.referenceU = &rec.uDominantTransforms.tab();
  ev.referenceV = &rec.vDominantTransforms.tab();

  if (ev.mod.displayTransformsOn == 1) ev.mod.referenceFramesShown = rec.uDominantTransforms;
  ev.trace(L"out of ref data area\n");
  RefreshModifierCopy(ev);
}

StageResult ReferenceStage(TriEvaluation& ev) {
  vLocalMeshData& rec = Record(ev);
  const int V = ev.view.Limited() ? ev.view.Count() : ev.poly ? ev.poly->VNum() : ev.incoming->getNumVerts();
  if (!ev.view.Limited() && !ev.poly && ev.sw.surfaceAlgorithm == kEdgeClosestToUp && rec.upEdgeVertex.Count() != V)
    Tracer::Always(L"Triggering  recache of the cachedWhichEdgeIsClosestToUp due to data being missing\n");

  // The polygon pipeline keeps a stored reference whatever CacheReference says.
  const bool keepStored = ev.poly || ev.sw.cacheReference != 0;
  const bool load = ev.sw.lockCaching != 0 || (!rec.referenceCache.empty() && rec.recacheRequested != 1 && keepStored);
  const StageResult r = load ? LoadReference(ev, V) : ComputeReference(ev, V);
  if (r == StageResult::kAbort) return r;
  FinishReferenceStage(ev);
  return StageResult::kContinue;
}
