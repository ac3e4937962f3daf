// Where a single target's shape comes from on the vertex-limited path: the same decision
// and feedback as the full pipeline, with node meshes and point caches compared with the
// whole mesh's vertex count and read at the listed vertices.
#include "eval/limited_channel.h"
#include "frames/converted_objects.h"
#include "frames/selection_weights.h"
#include "frames/target_caching.h"
#include "model/feedback.h"
#include "pointcache/point_cache_reader.h"

namespace {

SourceResult ReadListedFromNode(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target, int i,
                                TargetShape& shape) {
  ev.trace(L"Caching Target data\n");
  if (!target.targetNode) {
    RunFeedback(L"kvstruct.updateFeedback \"%ls\" channel:%d target%d type:#error", L"No target node to cache, skipping", cn, i);
    return SourceResult::kSkip;
  }
  // Weights stored for another table (such as a whole-mesh read) are taken again.
  const bool recomputeWeights = target.selectionWeights.Count() != ev.N || s.reCacheSelection == 1;
  ConvertedObjects converted;
  const Mesh* mesh = converted.Triangle(target.targetNode, ev.t);
  if (!mesh || mesh->getNumVerts() != ev.view.FullCount()) {
    RunFeedback(
        L"kvstruct.updateFeedback \"Target vert count does not match vert count\" channel:%d target%d "
        L"type:#error",
        cn, i);
    return SourceResult::kSkip;
  }
  // The paint mask covers the whole mesh: it is painted there.
  if (target.paintMaskVertexCount == 0) {
    target.paintMask.SetCount(ev.view.FullCount());
    target.paintMask.Fill(1.0f);
    target.paintMaskVertexCount = ev.view.FullCount();
  }
  // The count is that of the tables the record holds, the listed vertices: a saved stream
  // sizes the cache and weight lists by it, so the whole mesh's count would drop them on load.
  target.cachedVertexCount = ev.N;
  if (target.usePC2 != 1) {
    target.SetReferenceCache(ev.view.Gather(mesh->verts));
    shape.positions = &target.referenceCache;
  }
  if (recomputeWeights) target.SetSelectionWeights(ev.view.Gather(SelectionWeights(*mesh, mesh->vertSel)));
  target.recacheRequested = 0;
  shape.weights = &target.selectionWeights;
  return SourceResult::kApply;
}

}  // namespace

SourceResult ResolveLimitedTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target, int i,
                                  TargetShape& shape) {
  if (!target.targetNode && target.cachedVertexCount == 0 && target.usePC2 == 0) {
    ev.trace(L"Neither target node nor its cache exists, skipping: %d\n", i);
    RunFeedback(L"kvstruct.updateFeedback \"%ls\" channel:%d target:%d type:#error",
                L"Neither target node nor its cache exists, skipping", cn, i);
    return SourceResult::kSkip;
  }
  if (ev.anyMorphMode1) RebuildChannelTransforms(ev, s.mapChannel);

  const SourceResult r = DecideSource(ev, target) == Source::kCache ? UseCached(ev, cn, target, shape)
                                                                    : ReadListedFromNode(ev, cn, s, target, i, shape);
  if (r != SourceResult::kApply) return r;
  if (target.usePC2 == 1) {
    const SourceResult pc = SamplePointCacheTarget(ev, cn, target, shape, ev.view.FullCount(),
                                                   {ev.view.Limit().Addr(0), static_cast<size_t>(ev.view.Limit().Count())});
    if (pc != SourceResult::kApply) return pc;
  }
  const int count = shape.positions ? shape.positions->Count() : 0;
  if (count != ev.N) {
    ReportCachedCount(ev.N, count, cn);
    return SourceResult::kSkip;
  }
  return SourceResult::kApply;
}
