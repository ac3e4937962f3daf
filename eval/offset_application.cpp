#include "eval/offset_application.h"

#include "eval/range_handling.h"
#include "params/param_ids.h"
#include "pointcache/point_cache_reader.h"

TransformChoice ChooseTransforms(const TriEvaluation& ev, int uvDominance) {
  if (uvDominance == 0) return {ev.referenceU, &ev.channelU, &ev.stackU};
  return {ev.referenceV, &ev.channelV, &ev.stackV};
}

float SelectionFactor(int sw, float w) { return sw == -1 ? 1.0f - w : w; }

StackShare StackSelectionFactor(const TriEvaluation& ev, int useStackSelection, int k) {
  const bool selected = ev.stackSelection[k];
  const bool hasSoft = !ev.stackSoft.empty();
  if (selected) return {};
  const float soft = hasSoft && k < ev.stackSoft.Count() ? ev.stackSoft[k] : 0.0f;
  if (useStackSelection != 0) {
    if (!hasSoft || soft == 0.0f) return {true, 0.0f, 0.0f};
    return {false, soft, soft};
  }
  if (hasSoft) return {false, 1.0f, soft};
  return {false, 0.0f, 1.0f};
}

namespace {

float WeightAt(const Tab<float>& weights, int k) { return k < weights.Count() ? weights[k] : 0.0f; }

// Per-vertex resampling of a point-cache target whose progression the stack amount moves.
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

// False when the vertex must be skipped (no samples to read it from).
bool ResampleVertex(TriEvaluation& ev, int cn, const ProgressionMask& pm, vLocalMeshData& target,
                    TargetShape& shape, int k, float s) {
  const float f = pm.multiplier;
  const float pv = static_cast<float>(HandleProgressionRange((1.0f - f + f * s + pm.offset) * pm.cv, *ev.mod.pblock2, cn));
  if (pv == shape.position) return true;
  if (target.doPreloadPC2 == 1) {
    if (!target.pc2Samples) PreloadPC2(target);
    if (!target.pc2Samples) return false;
    shape.sampled[k] = SamplePC2Preloaded(target, pv, k, ev.sw.pc2InterpolationType);
  } else {
    if (OpenPC2(target) == -1) return false;
    shape.sampled[k] = SamplePC2File(target, pv, k);
    ClosePC2(target);
  }
  return true;
}

}  // namespace

void ApplySingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                       vLocalMeshData& target, TargetShape& shape) {
  const int N = ev.N;
  const int morphMode = target.localMorphMode >= 0 ? target.localMorphMode : s.morphMode;
  const bool usePaint = target.localUsePaint != 0 && target.paintMask.Count() == N;
  const float w = s.weight * target.progTargetMultiplier;
  const TransformChoice tables = ChooseTransforms(ev, s.uvDominance);
  const Tab<Matrix3>& objectStack = ev.morphUVDominance == 0 ? ev.stackU : ev.stackV;
  const ProgressionMask pm = ReadProgressionMask(ev, cn, s, shape);

  for (int k = 0; k < N; ++k) {
    const StackShare st = StackSelectionFactor(ev, s.useStackSelection, k);
    if (st.skip) continue;
    float a = st.a;
    if (s.useReferenceSelection != 0 && !ev.referenceWeights->empty()) {
      a *= SelectionFactor(s.useReferenceSelection, WeightAt(*ev.referenceWeights, k));
      if (a == 0.0f) continue;
    }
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
      const float mask = target.paintMask[k];
      a *= target.localUsePaint == 1 ? mask : 1.0f - mask;
      if (k == 1) ev.trace(L"Used paint mask\n");
      if (k == N - 1) ev.trace(L"Used paint mask 2\n");
      if (a == 0.0f) continue;
    }
    if (pm.active && st.s != 1.0f && !ResampleVertex(ev, cn, pm, target, shape, k, st.s)) continue;

    const Point3 d = (*shape.positions)[k] - (*ev.R)[k];
    if (Length(d) == 0.0f) continue;
    Point3 g, p;
    if (s.morphType != 0) {
      const Point3 l = d * (*tables.reference)[k];
      g = ev.channelIsIdentity ? l : l * Inverse((*tables.channel)[k]);
      p = morphMode != 1 ? l : (ev.stackIsIdentity ? g : g * (*tables.stack)[k]);
    } else {
      g = d;
      p = ev.stackIsIdentity ? d : d * objectStack[k];
    }
    ev.offsets[k] += (p * w) * a;
    ev.working.verts[k] += (g * w) * a;
  }
}

void ApplyProgressiveOffset(TriEvaluation& ev, const ChannelSettings& s, const TransformChoice& tables, int k,
                            const Point3& P, float ws, float e, float m) {
  const Point3 o = P - (*ev.R)[k];
  if (Length(o) == 0.0f) return;
  const float selection = s.useTargetSelection != 0 ? SelectionFactor(s.useTargetSelection, ws) : 1.0f;
  const float mask = s.maskThroughProg == 0 ? e * m : 1.0f;
  if (s.morphType != 0) {
    const Point3 l = o * (*tables.reference)[k];
    const Point3 g = ev.channelIsIdentity ? l : l * Inverse((*tables.channel)[k]);
    const Point3 p = s.morphMode != 1 ? l : (ev.stackIsIdentity ? g : g * (*tables.stack)[k]);
    ev.offsets[k] += p * selection * mask;
    ev.working.verts[k] += g * selection;
  } else {
    const Point3 q = o * selection * mask;
    ev.working.verts[k] += q;
    ev.offsets[k] += ev.stackIsIdentity ? q : q * (*tables.stack)[k];
  }
}
