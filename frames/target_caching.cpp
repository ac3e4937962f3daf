/*
 * Answers for one vertex of one target at a time, from the shape cached in the target's record. A
 * call passes the channel's enabled flag, then NeedsRead decides whether ReadTarget must refresh
 * the record from its node, and the answer is taken from the record alone. The record carries the
 * state between calls, so one read can serve the vertices asked for after it.
 */
#include "frames/target_caching.h"

#include "frames/converted_objects.h"
#include "frames/selection_weights.h"
#include "host/node.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "model/trace.h"
#include "params/param_ids.h"

namespace {

// Nothing here changes cacheMe, so while it is 0 every unlocked call, even for the next vertex of
// the same target, reads the node again.
bool NeedsRead(const vLocalMeshData& target) {
  return target.cacheMe == 0 || target.recacheRequested == 1 || target.cachedVertexCount == 0;
}

// Reads the node into the record; false (record unchanged) on a missing node or a count
// that differs from vertexCount.
bool ReadTarget(kelvane& mod, TimeValue t, int channelIndex, vLocalMeshData& target, int vertexCount) {
  if (!target.targetNode) {
    Tracer::Always(L"No target node to cache, skipping\n");
    return false;
  }
  // Existing weights survive a recache of the positions unless ReCacheSelectionEnable is exactly
  // 1.
  const bool recomputeWeights = target.selectionWeights.empty() || mod.pblock2->GetInt(param::ReCacheSelectionEnable, 0, 0) == 1;
  ConvertedObjects converted;
  const Mesh* mesh = converted.Triangle(target.targetNode, t);
  if (!mesh || mesh->getNumVerts() != vertexCount) {
    Tracer::Always(L"Target %d does not match vert count\n", channelIndex);
    return false;
  }
  // Only a target without a mask gets the unpainted one; a painted mask is kept through later
  // reads.
  if (target.paintMaskVertexCount == 0) {
    target.paintMask = mod.UnpaintedMask(vertexCount);
    target.paintMaskVertexCount = vertexCount;
  }
  target.cachedVertexCount = mesh->getNumVerts();
  target.SetReferenceCache(mesh->verts.tab());
  if (recomputeWeights)
    target.SetSelectionWeights(RecordSelectionWeights(mod, *mesh, mesh->vertSel, vertexCount, [](Tab<float> w) { return w; }));
  // Cleared only after a full read, so a request that met a missing node or a wrong count stays
  // pending for the next call.
  target.recacheRequested = 0;
  return true;
}

}  // namespace

bool CacheTargetData(kelvane& mod, TimeValue t, int channelIndex, vLocalMeshData& target, int vertexIndex, int vertexCount,
                     Point3& position, float& weight) {
  Interval scratch = FOREVER;
  int enabled = 0;
  mod.pblock2->GetValue(param::EnabledList, t, enabled, scratch, channelIndex);
  if (enabled == 0) return false;
  // A failed read ends the call even if an older cache could still answer; under LockCaching that
  // older cache is used as it stands.
  if (mod.pblock2->GetInt(param::LockCaching) == 0 && NeedsRead(target) && !ReadTarget(mod, t, channelIndex, target, vertexCount))
    return false;
  if (vertexIndex < 0 || vertexIndex >= target.referenceCache.Count()) return false;
  position = target.referenceCache[vertexIndex];
  // The weights may be shorter than the positions; a vertex beyond them gets weight 0, not a
  // refusal.
  weight = vertexIndex < target.selectionWeights.Count() ? target.selectionWeights[vertexIndex] : 0.0f;
  return true;
}
