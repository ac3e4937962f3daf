#include "eval/target_sources.h"

#include <utility>

#include "eval/offset_application.h"
#include "eval/pipeline_stages.h"
#include "eval/range_handling.h"
#include "frames/converted_objects.h"
#include "frames/selection_weights.h"
#include "frames/target_caching.h"
#include "host/parallel.h"
#include "model/feedback.h"
#include "params/param_ids.h"
#include "pointcache/point_cache_reader.h"

// The order of the tests is the rule: a lock beats a recache request, and it selects the cache
// even when nothing is stored, leaving the count check to UseCached. With caching on and no
// request pending, usePC2 == 1 selects the cache even at cachedVertexCount 0.
Source DecideSource(const TriEvaluation& ev, const vLocalMeshData& target) {
  if (ev.sw.lockCaching != 0) return Source::kCache;
  if (target.cacheMe == 0) return Source::kNode;
  if (target.recacheRequested == 1) return Source::kNode;
  return target.cachedVertexCount != 0 || target.usePC2 == 1 ? Source::kCache : Source::kNode;
}

void ReportCachedCount(int N, int count, int cn) {
  RunFeedback(
      L"kvstruct.updateFeedback \"Cached target vert count does not match, main=%d cache=%d\" channel:%d "
      L"type:1 ; kvstruct.setChannelColor %d #red;",
      N, count, cn, cn);
}

SourceResult UseCached(TriEvaluation& ev, int cn, vLocalMeshData& target, TargetShape& shape) {
  ev.trace(L"Using Cached target\n");
  if (target.usePC2 != 1) {
    if (target.referenceCache.Count() != ev.N) {
      ReportCachedCount(ev.N, target.referenceCache.Count(), cn);
      return SourceResult::kSkip;
    }
    shape.positions = &target.referenceCache.tab();
  }
  shape.weights = &target.selectionWeights.tab();
  return SourceResult::kApply;
}

namespace {

SourceResult ReadFromNode(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target, int i,
                          TargetShape& shape) {
  ev.trace(L"Caching Target data\n");
  if (!target.targetNode) {
    RunFeedback(L"kvstruct.updateFeedback \"%ls\" channel:%d target%d type:#error", L"No target node to cache, skipping", cn, i);
    return SourceResult::kSkip;
  }
  // A limited view also takes again weights stored for another table (such as a whole-mesh read).
  const bool weightsStale = ev.view.Limited() ? target.selectionWeights.Count() != ev.N : target.selectionWeights.empty();
  const bool recomputeWeights = weightsStale || s.reCacheSelection == 1;
  ConvertedObjects converted;
  const Mesh* mesh = converted.Triangle(target.targetNode, ev.t);
  if (!mesh || mesh->getNumVerts() != ev.WholeMeshCount()) {
    // The polygon pipeline reports this one as type 1.
    if (ev.poly)
      RunFeedback(L"kvstruct.updateFeedback \"Target vert count does not match vert count\" channel:%d target%d type:1", cn, i);
    else
      RunFeedback(
          L"kvstruct.updateFeedback \"Target vert count does not match vert count\" channel:%d target%d "
          L"type:#error",
          cn, i);
    return SourceResult::kSkip;
  }
  // The paint mask covers the whole mesh: it is painted there.
  if (target.paintMaskVertexCount == 0) {
    target.paintMask = ev.mod.UnpaintedMask(ev.WholeMeshCount());
    target.paintMaskVertexCount = ev.WholeMeshCount();
  }
  // The count is that of the tables the record holds, the view's entries: a saved stream
  // sizes the cache and weight lists by it, so a limited view's whole-mesh count would drop
  // them on load.
  target.cachedVertexCount = ev.N;
  if (target.usePC2 != 1) {
    target.SetReferenceCache(ev.view.Gather(mesh->verts.tab()));
    shape.positions = &target.referenceCache.tab();
  }
  if (recomputeWeights)
    target.SetSelectionWeights(
        RecordSelectionWeights(ev.mod, *mesh, mesh->vertSel, ev.N, [&](Tab<float> w) { return ev.view.Gather(std::move(w)); }));
  target.recacheRequested = 0;
  shape.weights = &target.selectionWeights.tab();
  return SourceResult::kApply;
}

}  // namespace

SourceResult SamplePointCacheTarget(TriEvaluation& ev, int cn, vLocalMeshData& target, TargetShape& shape) {
  ev.trace(L"Using PointCache\n");
  const int meshVertexCount = ev.WholeMeshCount();
  // The stored count is tried first and the header is read only on a mismatch; a second mismatch
  // skips the target.
  if (target.pc2NumPoints != meshVertexCount) {
    ReadPC2Header(target);
    if (target.pc2NumPoints != meshVertexCount) {
      RunFeedback(
          L"kvstruct.updateFeedback \"Pointcache vert count does not match, Point cache count:%d vs %d\" "
          L"channel:%d type:#error ; kvstruct.setChannelColor %d #red;",
          target.pc2NumPoints, meshVertexCount, cn, cn);
      return SourceResult::kSkip;
    }
  }
  const auto vertexOf = [&ev](int k) { return ev.view.Vertex(k); };
  const float p = PointCachePosition(ev, cn);
  shape.sampled.SetCount(ev.N);
  // This names a member of the same object, so a copied TargetShape would still point at the
  // original's samples.
  shape.positions = &shape.sampled;
  if (target.doPreloadPC2 == 1) {
    if (!target.pc2Samples && PreloadPC2(target) == -1) {
      RunFeedback(L"kvstruct.updateFeedback \"%ls\" channel:%d type:1", L"Pointcache could not preload", cn);
      RunFeedback(L"kvstruct.setChannelColor %d #red", cn);
      return SourceResult::kSkip;
    }
    // Also stops a preload that did not return -1 yet left no samples.
    if (!target.pc2Samples) {
      RunFeedback(L"kvstruct.setChannelColor %d #red", cn);
      return SourceResult::kSkip;
    }
    // Each index writes only its own entry of a table already sized, so the order in which threads
    // run does not matter.
    ParallelForEach(0, ev.N,
                    [&](int k) { shape.sampled[k] = SamplePC2Preloaded(target, p, vertexOf(k), ev.sw.pc2InterpolationType); });
  } else {
    if (OpenPC2(target) == -1) {
      RunFeedback(L"kvstruct.updateFeedback \"%ls\" channel:%d type:#error ; kvstruct.setChannelColor %d #red;",
                  L"Per Sample Pointcache could open cache for reading", cn, cn);
      return SourceResult::kSkip;
    }
    // Reads from the open file: one thread, in vertex order.
    for (int k = 0; k < ev.N; ++k) shape.sampled[k] = SamplePC2File(target, p, vertexOf(k));
    ClosePC2(target);
  }
  shape.fromPointCache = true;
  shape.position = p;
  return SourceResult::kApply;
}

float PointCachePosition(const TriEvaluation& ev, int cn) {
  const float cv = ChannelFloat(ev, param::ProgressionCurve, cn, 0.0f);
  return static_cast<float>(HandleProgressionRange(cv, *ev.mod.pblock2, cn));
}

void RebuildChannelTransforms(TriEvaluation& ev, int mapChannel) {
  ApplyPendingOffsets(ev);  // the rebuild reads the working mesh
  const SurfaceSettings settings = StackSurfaceSettings(ev, mapChannel);
  if (ev.view.Limited()) {
    // The limited builder reads the faces around the listed vertices: the whole working
    // mesh, the listed vertices at their working positions. The incoming mesh is unchanged
    // until the write-back, so the first rebuild copies it as it came.
    if (!ev.fullWorking) ev.fullWorking = *ev.incoming;
    for (int k = 0; k < ev.N; ++k)
      if (!ev.view.Repeats(k)) ev.fullWorking->verts[ev.view.Vertex(k)] = ev.workingVerts[k];
    BuildFramePair(ev, *ev.fullWorking, settings, ev.channelU, ev.channelV, ev.channelVIsU);
  } else {
    // The working mesh is the incoming mesh's topology and maps with the working positions:
    // they are lent to the incoming mesh for the build and given back, unchanged.
    Mesh& topology = *ev.incoming;
    std::swap(topology.verts.Mutable(), ev.workingVerts);
    BuildFramePair(ev, topology, settings, ev.channelU, ev.channelV, ev.channelVIsU);
    std::swap(topology.verts.Mutable(), ev.workingVerts);
  }
  ev.channelIsIdentity = false;
}

SourceResult ResolveSingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target, int i,
                                 TargetShape& shape) {
  if (!target.targetNode && target.cachedVertexCount == 0 && target.usePC2 == 0) {
    ev.trace(L"Neither target node nor its cache exists, skipping: %d\n", i);
    RunFeedback(L"kvstruct.updateFeedback \"%ls\" channel:%d target:%d type:#error",
                L"Neither target node nor its cache exists, skipping", cn, i);
    return SourceResult::kSkip;
  }
  if (!ev.view.Limited() && AlgorithmUsesMap(ev.sw.surfaceAlgorithm) && !ev.incoming->mapSupport(s.mapChannel)) {
    FeedbackError(L"Target Mesh Mapping Channel Invalid");
    return SourceResult::kAbort;
  }
  // Comes before the source is read, so the transforms are rebuilt even for a target that is then
  // skipped.
  if (ev.anyMorphMode1) RebuildChannelTransforms(ev, s.mapChannel);

  const SourceResult r =
      DecideSource(ev, target) == Source::kCache ? UseCached(ev, cn, target, shape) : ReadFromNode(ev, cn, s, target, i, shape);
  if (r != SourceResult::kApply) return r;
  // UseCached and ReadFromNode supply only weights for a point-cache target; its positions are set
  // here.
  if (target.usePC2 == 1) {
    const SourceResult pc = SamplePointCacheTarget(ev, cn, target, shape);
    if (pc != SourceResult::kApply) return pc;
  }
  // Null positions count as 0 points, so they are refused whenever N is not 0.
  const int count = shape.positions ? shape.positions->Count() : 0;
  if (count != ev.N) {
    ReportCachedCount(ev.N, count, cn);
    return SourceResult::kSkip;
  }
  return SourceResult::kApply;
}
