/*
 * Turns a single target's shape into per-vertex offsets and, when the working mesh is kept, moves
 * its vertices by the same passes. ApplySingleTarget queues a pass whose weight factor is 1
 * throughout, runs other passes in parallel at once, and keeps passes masked through progression
 * on one thread. The two immediate routes first call ApplyPendingOffsets, so offsets are zeroed
 * before use and add up in channel order. Queued passes hold raw pointers to shapes and transform
 * tables, which must stay unchanged until that call.
 */
#include "eval/offset_application.h"

#include <algorithm>

#include "eval/object_space_passes.h"
#include "eval/range_handling.h"
#include "host/parallel.h"
#include "params/param_ids.h"
#include "pointcache/point_cache_reader.h"

// The choice points at the tables inside ev, so it is good only while they are not rebuilt.
TransformChoice ChooseTransforms(const TriEvaluation& ev, int uvDominance) {
  if (uvDominance == 0) return {ev.referenceU, &ev.channelU, &ev.stackU};
  return {ev.referenceV, &ev.ChannelV(), &ev.StackV()};
}

// Only -1 inverts: a weight of 0.25 then gives 0.75. A switch of 0 would return the weight
// unchanged, so callers test for 0 first.
float SelectionFactor(int sw, float w) { return sw == -1 ? 1.0f - w : w; }

StackShare StackSelectionFactor(const TriEvaluation& ev, int useStackSelection, int k) {
  const bool selected = ev.stackSelection[k];
  const bool hasSoft = !ev.stackSoft.empty();
  if (selected) return {};
  // A soft table shorter than the vertex count reads as 0 past its end.
  const float soft = hasSoft && k < ev.stackSoft.Count() ? ev.stackSoft[k] : 0.0f;
  if (useStackSelection != 0) {
    // With stack selection in use, an unselected vertex weighs its soft value: 0.3 gives factor
    // and share 0.3, and 0 skips it.
    if (!hasSoft || soft == 0.0f) return {true, 0.0f, 0.0f};
    return {false, soft, soft};
  }
  // The weight stays full here; the soft value is passed on only as the share, which
  // ApplySingleTarget uses to resample under a progression mask.
  if (hasSoft) return {false, 1.0f, soft};
  return {false, 0.0f, 1.0f};
}

ProgressionMask ReadProgressionMask(const TriEvaluation& ev, int cn, const ChannelSettings& s, const TargetShape& shape) {
  ProgressionMask pm;
  pm.active = s.maskThroughProg != 0 && shape.fromPointCache;
  if (!pm.active) return pm;
  // Only the curve is read at the shape's cache position; offset and multiplier are read without
  // one.
  pm.cv = ChannelFloat(ev, param::ProgressionCurve, cn, shape.position);
  pm.offset = ChannelFloat(ev, param::ProgressionMaskOffset, cn);
  pm.multiplier = ChannelFloat(ev, param::ProgressionMaskMultiplier, cn);
  return pm;
}

bool ResampleVertex(TriEvaluation& ev, int cn, const ProgressionMask& pm, vLocalMeshData& target, TargetShape& shape, int k,
                    int vertex, float s) {
  // The share scales the playback position of this vertex. With curve value 40, offset 0 and share
  // 0.25, a multiplier of 1 gives 0.25 * 40 = 10 and a multiplier of 0.5 gives 0.625 * 40 = 25,
  // before range handling.
  const float f = pm.multiplier;
  const float pv = static_cast<float>(HandleProgressionRange((1.0f - f + f * s + pm.offset) * pm.cv, *ev.mod.pblock2, cn));
  if (pv == shape.position) return true;
  if (target.doPreloadPC2 == 1) {
    // The first vertex that needs the buffer loads it; the second test catches a load that left
    // none, and the caller then skips the vertex.
    if (!target.pc2Samples) PreloadPC2(target);
    if (!target.pc2Samples) return false;
    shape.sampled[k] = SamplePC2Preloaded(target, pv, vertex, ev.sw.pc2InterpolationType);
  } else {
    if (OpenPC2(target) == -1) return false;
    // The cache is read by whole-mesh vertex number, but the result is stored by entry number k.
    shape.sampled[k] = SamplePC2File(target, pv, vertex);
    ClosePC2(target);
  }
  return true;
}

namespace {

// Entry k of the working mesh, or none when it is not kept.
Point3* WorkingVertex(Point3* working, int k) { return working ? working + k : nullptr; }

// What a single-target channel reads per vertex, decided once for the channel.
struct SingleTargetPass {
  const TriEvaluation& ev;
  const ChannelSettings& s;
  const vLocalMeshData& target;
  const TargetShape& shape;
  const ChannelMap& map;
  bool useReferenceSelection, useTargetSelection, usePaint;
};

// The weight factor of vertex k (steps 1 to 5); false when the vertex is skipped. With
// `trace` the per-vertex trace lines of these steps are written.
bool SingleTargetWeight(const SingleTargetPass& c, int k, bool trace, float& a, float& s) {
  const TriEvaluation& ev = c.ev;
  const StackShare st = StackSelectionFactor(ev, c.s.useStackSelection, k);
  // A skipped vertex leaves a and s unwritten.
  if (st.skip) return false;
  a = st.a;
  s = st.s;
  if (c.useReferenceSelection) {
    a *= SelectionFactor(c.s.useReferenceSelection, WeightAt(*ev.referenceWeights, k));
    if (a == 0.0f) return false;
  }
  if (c.useTargetSelection) {
    a *= SelectionFactor(c.s.useTargetSelection, WeightAt(*c.shape.weights, k));
    if (a == 0.0f) return false;
  }
  if (c.map.valid) {
    if (trace && k == 1) ev.trace(L"resultVal, %f\n", static_cast<double>(c.map.values[k]));
    a *= c.map.values[k];
    if (a == 0.0f) return false;
  }
  if (c.usePaint) {
    if (trace && k == 1) ev.trace(L"Using paint mask\n");
    // The mask covers the whole mesh, so it is indexed by vertex number, unlike the other weights,
    // which are indexed by entry.
    const float mask = c.target.paintMask[ev.view.Vertex(k)];
    a *= c.target.localUsePaint == 1 ? mask : 1.0f - mask;
    if (trace && k == 1) ev.trace(L"Used paint mask\n");
    if (trace && k == ev.N - 1) ev.trace(L"Used paint mask 2\n");
    if (a == 0.0f) return false;
  }
  return true;
}

// The channel weight times the target's progTargetMultiplier; on a limited view the weight
// first passes the out-of-range weight handling.
float ChannelWeightOf(const TriEvaluation& ev, int cn, const ChannelSettings& s, const vLocalMeshData& target) {
  if (ev.view.Limited())
    return static_cast<float>(HandleWeightRange(s.weight, *ev.mod.pblock2, cn)) * target.progTargetMultiplier;
  return s.weight * target.progTargetMultiplier;
}

}  // namespace

void ApplySingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map, vLocalMeshData& target,
                       TargetShape& shape) {
  const int N = ev.N;
  const ProgressionMask pm = ReadProgressionMask(ev, cn, s, shape);
  // A paint mask whose size differs from the whole mesh's is ignored, which also keeps the lookup
  // by vertex number in range.
  const SingleTargetPass pass{ev,
                              s,
                              target,
                              shape,
                              map,
                              s.useReferenceSelection != 0 && !ev.referenceWeights->empty(),
                              s.useTargetSelection != 0 && target.targetNode != nullptr,
                              target.localUsePaint != 0 && target.paintMask.Count() == ev.WholeMeshCount()};
  const TransformChoice tables = ChooseTransforms(ev, s.uvDominance);
  // A target's own morph mode overrides the channel's unless it is negative.
  const int morphMode = target.localMorphMode >= 0 ? target.localMorphMode : s.morphMode;
  SingleTargetOffset offset{nullptr,
                            ev.R->data(),
                            tables.reference->data(),
                            ev.channelIsIdentity ? nullptr : tables.channel->data(),
                            nullptr,
                            s.morphType,
                            morphMode,
                            ChannelWeightOf(ev, cn, s, target)};
  // A null stack means identity, which lets the pass qualify as object-space. For morph type 0 the
  // table follows ev.morphUVDominance, not the channel's setting, matching the table
  // LimitedWriteBackStage inverts.
  if (!ev.stackIsIdentity)
    offset.stack = s.morphType != 0 ? tables.stack->data() : (ev.morphUVDominance == 0 ? ev.stackU : ev.StackV()).data();
  Point3* offsets = ev.offsets.data();
  Point3* working = ev.keepsWorkingMesh ? ev.workingVerts.data() : nullptr;

  if (pm.active) {
    ApplyPendingOffsets(ev);
    // Resampling reads the point cache (a file, or a lazily preloaded buffer) vertex by
    // vertex: this pass stays on one thread, in vertex order.
    for (int k = 0; k < N; ++k) {
      float a = 1.0f, st = 1.0f;
      if (!SingleTargetWeight(pass, k, true, a, st)) continue;
      if (st != 1.0f && !ResampleVertex(ev, cn, pm, target, shape, k, ev.view.Vertex(k), st)) continue;
      offset.T = shape.positions->data();
      offset.Apply(k, a, offsets[k], WorkingVertex(working, k));
    }
    return;
  }
  offset.T = shape.positions->data();
  const bool plain =
      !pass.useReferenceSelection && !pass.useTargetSelection && !map.valid && !pass.usePaint && ev.everyVertexSelected;
  if (plain) {
    // Every vertex is selected and nothing else weighs it: the factor is 1 throughout, and
    // the pass joins the pending ones.
    if (shape.positions == &shape.sampled) {
      // The samples belong to the caller's shape, but the pass runs later, so ev takes them over
      // and T is pointed at their new home.
      ev.pendingSamples.push_back(std::move(shape.sampled));
      offset.T = ev.pendingSamples.back().data();
    }
    ev.pendingOffsets.push_back(offset);
    return;
  }
  ApplyPendingOffsets(ev);
  // The trace lines of vertices 1 and N - 1 come first; the vertices then run in parallel.
  if (ev.trace.On() && N > 0) {
    // Only the trace output matters here; the weights are discarded. With N = 2 vertex 1 is also
    // the last and is traced once; with N = 1 only vertex 0 is.
    float a, st;
    if (N > 1) SingleTargetWeight(pass, 1, true, a, st);
    if (N - 1 != 1) SingleTargetWeight(pass, N - 1, true, a, st);
  }
  // Each entry writes only its own offset and working vertex, so ranges can run in any order.
  ParallelFor(0, N, [&](int lo, int hi) {
    for (int k = lo; k < hi; ++k) {
      float a = 1.0f, st = 1.0f;
      if (SingleTargetWeight(pass, k, false, a, st)) offset.Apply(k, a, offsets[k], WorkingVertex(working, k));
    }
  });
}

void ApplyPendingOffsets(TriEvaluation& ev) {
  const bool zero = ev.offsetsUnzeroed;
  // An empty queue still has work to do while the offsets are unzeroed.
  if (ev.pendingOffsets.empty() && !zero) return;
  // Cleared at once so that a later call does not wipe the sums.
  ev.offsetsUnzeroed = false;
  Point3* offsets = ev.offsets.data();
  Point3* working = ev.keepsWorkingMesh ? ev.workingVerts.data() : nullptr;
  const std::vector<SingleTargetOffset>& passes = ev.pendingOffsets;
  // The object-space build loads R once from the first pass, so all must share it. An empty queue
  // also yields true, but the ranges return before using it.
  const bool objectSpace = std::all_of(passes.begin(), passes.end(), [&](const SingleTargetOffset& pass) {
    return IsObjectSpacePass(pass) && pass.R == passes.front().R;
  });
  // Each range is zeroed just before its passes add to it, so its lines are written while in
  // the cache of the thread that adds, and no separate pass over the offsets is made.
  ParallelFor(0, ev.N, [&](int lo, int hi) {
    if (zero) std::fill(offsets + lo, offsets + hi, Point3(0, 0, 0));
    if (passes.empty()) return;
    if (objectSpace) return ApplyObjectSpacePasses(passes, lo, hi, offsets, working);
    for (int k = lo; k < hi; ++k)
      for (const SingleTargetOffset& pass : passes) pass.Apply(k, 1.0f, offsets[k], WorkingVertex(working, k));
  });
  // The samples are released only after the passes that point into them have run.
  ev.pendingOffsets.clear();
  ev.pendingSamples.clear();
}

void ApplyProgressiveOffset(TriEvaluation& ev, const ChannelSettings& s, const TransformChoice& tables, int k, const Point3& P,
                            float ws, float e, float m) {
  const Point3 o = P - (*ev.R)[k];
  if (LengthSquared(o) == 0.0f) return;
  const float selection = s.useTargetSelection != 0 ? SelectionFactor(s.useTargetSelection, ws) : 1.0f;
  // When the mask already acts through progression, it must not scale the offset a second time.
  const float mask = s.maskThroughProg == 0 ? e * m : 1.0f;
  if (s.morphType != 0) {
    // The difference goes into the reference frame and out through the channel frame, giving g in
    // object space. Mode 1 stores g carried into the stack frame; other modes store the local
    // offset l itself.
    const Point3 l = o * (*tables.reference)[k];
    const Point3 g = ev.channelIsIdentity ? l : l * Inverse((*tables.channel)[k]);
    const Point3 p = s.morphMode != 1 ? l : (ev.stackIsIdentity ? g : g * (*tables.stack)[k]);
    ev.offsets[k] += p * selection * mask;
    if (ev.keepsWorkingMesh) ev.workingVerts[k] += g * selection;
  } else {
    const Point3 q = o * selection * mask;
    if (ev.keepsWorkingMesh) ev.workingVerts[k] += q;
    // Working vertices move in object space, while the offset is stored in the stack frame, from
    // which the write-back carries it out again.
    ev.offsets[k] += ev.stackIsIdentity ? q : q * (*tables.stack)[k];
  }
}
