// The single-target offsets of the vertex-limited path: the full pipeline's weight factor
// and transform directions per limit position, with whole-mesh tables (paint mask, point
// cache) read at the listed vertex.
#include "eval/limited_channel.h"
#include "eval/offset_application.h"
#include "eval/range_handling.h"
#include "params/param_ids.h"
#include "pointcache/point_cache_reader.h"

void ApplyLimitedSingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map, vLocalMeshData& target,
                              TargetShape& shape) {
  const int n = ev.N;
  // A negative localMorphMode means the target has no mode of its own and takes the channel's.
  const int morphMode = target.localMorphMode >= 0 ? target.localMorphMode : s.morphMode;
  const bool usePaint = target.localUsePaint != 0 && target.paintMask.Count() == ev.view.FullCount();
  // The multiplier comes after the range handling and is not limited by it: a handled weight of 1
  // with multiplier 1.5 gives 1.5.
  const float w = static_cast<float>(HandleWeightRange(s.weight, *ev.mod.pblock2, cn)) * target.progTargetMultiplier;
  const TransformChoice tables = ChooseTransforms(ev, s.uvDominance);
  const ProgressionMask pm = ReadProgressionMask(ev, cn, s, shape);
  SingleTargetOffset offset{shape.positions->data(),
                            ev.R->data(),
                            tables.reference->data(),
                            ev.channelIsIdentity ? nullptr : tables.channel->data(),
                            nullptr,
                            s.morphType,
                            morphMode,
                            w};
  // The pointer stays null while the stack frames are identity. With morphType 0 the table follows
  // the modifier-wide dominance instead of the channel's.
  if (!ev.stackIsIdentity)
    offset.stack = s.morphType != 0 ? tables.stack->data() : (ev.morphUVDominance == 0 ? ev.stackU : ev.stackV).data();

  for (int k = 0; k < n; ++k) {
    const StackShare st = StackSelectionFactor(ev, s.useStackSelection, k);
    if (st.skip) continue;
    float a = st.a;
    if (s.useReferenceSelection != 0 && !ev.referenceWeights->empty()) {
      a *= SelectionFactor(s.useReferenceSelection, WeightAt(*ev.referenceWeights, k));
      if (a == 0.0f) continue;
    }
    // Without a target node the target selection is ignored, not treated as zero.
    if (s.useTargetSelection != 0 && target.targetNode) {
      a *= SelectionFactor(s.useTargetSelection, WeightAt(*shape.weights, k));
      if (a == 0.0f) continue;
    }
    if (map.valid) {
      if (k == 1) ev.trace(L"resultVal, %f\n", static_cast<double>(map.values[k]));
      a *= map.values[k];
      if (a == 0.0f) continue;
    }
    if (usePaint) {
      if (k == 1) ev.trace(L"Using paint mask\n");
      const float mask = target.paintMask[ev.view.Vertex(k)];
      a *= target.localUsePaint == 1 ? mask : 1.0f - mask;
      if (k == 1) ev.trace(L"Used paint mask\n");
      if (k == n - 1) ev.trace(L"Used paint mask 2\n");
      if (a == 0.0f) continue;
    }
    // Placed after the zero tests, so a vertex that will not move is never resampled. A failed
    // resample skips this vertex only.
    if (pm.active && st.s != 1.0f && !ResampleVertex(ev, cn, pm, target, shape, k, ev.view.Vertex(k), st.s)) continue;

    offset.Apply(k, a, ev.offsets[k], ev.workingVerts[k]);
  }
}
