// The single-target offsets of the vertex-limited path: the full pipeline's weight factor
// and transform directions per limit position, with whole-mesh tables (paint mask, point
// cache) read at the listed vertex.
#include "eval/limited_channel.h"
#include "eval/offset_application.h"
#include "eval/range_handling.h"
#include "params/param_ids.h"
#include "pointcache/point_cache_reader.h"

namespace {

float EntryOr0(const Tab<float>& weights, int k) { return k < weights.Count() ? weights[k] : 0.0f; }

// The per-vertex progression of a point-cache target moved by the stack amount.
struct ProgressionMask {
  bool active = false;
  float cv = 0.0f, offset = 0.0f, multiplier = 0.0f;
};

ProgressionMask ReadProgressionMask(const TriEvaluation& ev, int cn, const ChannelSettings& s,
                                    const TargetShape& shape) {
  ProgressionMask pm;
  pm.active = s.maskThroughProg != 0 && shape.fromPointCache;
  if (!pm.active) return pm;
  pm.cv = ChannelFloat(ev, param::ProgressionCurve, cn, shape.position);
  pm.offset = ChannelFloat(ev, param::ProgressionMaskOffset, cn);
  pm.multiplier = ChannelFloat(ev, param::ProgressionMaskMultiplier, cn);
  return pm;
}

// Samples vertex `vertex` into entry k again at its own progression; false when there are
// no samples to read it from.
bool ResampleListed(TriEvaluation& ev, int cn, const ProgressionMask& pm, vLocalMeshData& target, TargetShape& shape,
                    int k, int vertex, float s) {
  const float f = pm.multiplier;
  const float pv = static_cast<float>(HandleProgressionRange((1.0f - f + f * s + pm.offset) * pm.cv, *ev.mod.pblock2, cn));
  if (pv == shape.position) return true;
  if (target.doPreloadPC2 == 1) {
    if (!target.pc2Samples) PreloadPC2(target);
    if (!target.pc2Samples) return false;
    shape.sampled[k] = SamplePC2Preloaded(target, pv, vertex, ev.sw.pc2InterpolationType);
  } else {
    if (OpenPC2(target) == -1) return false;
    shape.sampled[k] = SamplePC2File(target, pv, vertex);
    ClosePC2(target);
  }
  return true;
}

}  // namespace

void ApplyLimitedSingleTarget(LimitedEvaluation& le, int cn, const ChannelSettings& s, const ChannelMap& map,
                              vLocalMeshData& target, TargetShape& shape) {
  TriEvaluation& ev = le.ev;
  const int n = ev.N;
  const int morphMode = target.localMorphMode >= 0 ? target.localMorphMode : s.morphMode;
  const bool usePaint = target.localUsePaint != 0 && target.paintMask.Count() == le.fullCount;
  const float w = static_cast<float>(HandleWeightRange(s.weight, *ev.mod.pblock2, cn)) * target.progTargetMultiplier;
  const TransformChoice tables = ChooseTransforms(ev, s.uvDominance);
  const ProgressionMask pm = ReadProgressionMask(ev, cn, s, shape);
  SingleTargetOffset offset{shape.positions->data(), ev.R->data(), tables.reference->data(),
                            ev.channelIsIdentity ? nullptr : tables.channel->data(), nullptr, s.morphType, morphMode, w};
  if (!ev.stackIsIdentity)
    offset.stack = s.morphType != 0 ? tables.stack->data() : (ev.morphUVDominance == 0 ? ev.stackU : ev.stackV).data();

  for (int k = 0; k < n; ++k) {
    const StackShare st = StackSelectionFactor(ev, s.useStackSelection, k);
    if (st.skip) continue;
    float a = st.a;
    if (s.useReferenceSelection != 0 && !ev.referenceWeights->empty()) {
      a *= SelectionFactor(s.useReferenceSelection, EntryOr0(*ev.referenceWeights, k));
      if (a == 0.0f) continue;
    }
    if (s.useTargetSelection != 0 && target.targetNode) {
      a *= SelectionFactor(s.useTargetSelection, EntryOr0(*shape.weights, k));
      if (a == 0.0f) continue;
    }
    if (map.valid) {
      if (k == 1) ev.trace(L"resultVal, %f\n", static_cast<double>(map.values[k]));
      a *= map.values[k];
      if (a == 0.0f) continue;
    }
    if (usePaint) {
      if (k == 1) ev.trace(L"Using paint mask\n");
      const float mask = target.paintMask[le.Vertex(k)];
      a *= target.localUsePaint == 1 ? mask : 1.0f - mask;
      if (k == 1) ev.trace(L"Used paint mask\n");
      if (k == n - 1) ev.trace(L"Used paint mask 2\n");
      if (a == 0.0f) continue;
    }
    if (pm.active && st.s != 1.0f && !ResampleListed(ev, cn, pm, target, shape, k, le.Vertex(k), st.s)) continue;

    offset.Apply(k, a, ev.offsets[k], ev.workingVerts[k]);
  }
}
