// Progressive channels on the vertex-limited path: the full pipeline's keys, paint blend,
// multipliers and interpolation per limit position, with the targets cached whole and read
// at the listed vertices, and the progression read from two curve samples.
#include <cmath>

#include "eval/limited_channel.h"
#include "eval/offset_application.h"
#include "eval/progression_window.h"
#include "eval/progressive_channel.h"
#include "eval/range_handling.h"
#include "frames/target_caching.h"
#include "interpolation/key_interpolation.h"
#include "params/param_ids.h"

namespace {

// Compared with the fractional part of n p, so it is a fraction of one section and not of the
// whole progression.
constexpr float kSectionSnap = 0.0001f;

float CurveAt(const IParamBlock2& pb, int cn, TimeValue t) {
  float value = 0.0f;
  Interval scratch = FOREVER;
  pb.GetValue(param::ProgressionCurve, t, value, scratch, cn);
  return value;
}

// One interpolation key at one vertex, filled either from a target's cache or from the reference.
struct Key {
  Point3 position;
  float weight = 0.0f;
};

// The enabled targets' whole-mesh caches. The first limit position decides every key of
// its window (cached copy or a read through CacheTargetData); a target that a later
// position needs and whose cache does not cover the mesh is read once, unless caching is
// locked; a key that still has no data skips the position.
class ListedKeys {
 public:
  // Keeps references to the evaluation and the target list, so both must outlive this object.
  // attempted_ has one flag per enabled target and limits each to a single read per channel run.
  ListedKeys(TriEvaluation& ev, int cn, const std::vector<vLocalMeshData*>& enabled)
      : ev_(ev), cn_(cn), enabled_(enabled), attempted_(enabled.size(), false) {}

  void DecideAtFirstPosition(const ProgressionWindow& win) {
    if (ev_.sw.lockCaching != 0) return;
    for (int wi = 0; wi < win.keyCount; ++wi) {
      // A negative key stands for the reference, which has no target cache to fill.
      if (win.keys[wi] < 0) continue;
      const size_t j = static_cast<size_t>(win.keys[wi]);
      if (attempted_[j]) continue;
      attempted_[j] = true;
      vLocalMeshData& target = *enabled_[j];
      // An existing cache is kept only when the target caches, no recache is requested and its
      // vertex count is not zero. Otherwise the target is read again, even if its cache already
      // has the right size.
      if (!(target.cacheMe != 0 && target.recacheRequested != 1 && target.cachedVertexCount != 0)) Cache(target);
    }
  }

  // Succeeds only when the cache has exactly the whole mesh's vertex count, which is what makes
  // indexing it by mesh vertex valid. A failed read stays marked as attempted, so later positions
  // fail at once instead of reading the target again for each vertex.
  bool Get(int j, int vertex, Key& key) {
    vLocalMeshData& target = *enabled_[static_cast<size_t>(j)];
    if (!Covers(target)) {
      if (ev_.sw.lockCaching != 0 || attempted_[static_cast<size_t>(j)]) return false;
      attempted_[static_cast<size_t>(j)] = true;
      Cache(target);
      if (!Covers(target)) return false;
    }
    key.position = target.referenceCache[vertex];
    key.weight = WeightAt(target.selectionWeights, vertex);
    return true;
  }

 private:
  bool Covers(const vLocalMeshData& target) const { return target.referenceCache.Count() == ev_.view.FullCount(); }
  void Cache(vLocalMeshData& target) {
    Point3 p;
    float w = 0.0f;
    // The point and weight returned for this one vertex are dropped; the call is made for the
    // cache it fills. Vertex(0) needs a non-empty view, which holds because the calls come from
    // inside the loop over positions.
    CacheTargetData(ev_.mod, ev_.t, cn_, target, ev_.view.Vertex(0), ev_.view.FullCount(), p, w);
  }

  TriEvaluation& ev_;
  int cn_;
  const std::vector<vLocalMeshData*>& enabled_;
  std::vector<bool> attempted_;
};

}  // namespace

double LimitedProgressionOf(const TriEvaluation& ev, int cn, double x, int n) {
  const IParamBlock2& pb = *ev.mod.pblock2;
  const float h = static_cast<float>(HandleWeightRange(x, pb, cn));
  float a = h * static_cast<float>(GetTicksPerFrame() * 100);
  // Kept inside the time range, so f + 1 is a time too.
  if (!std::isfinite(a)) a = 0.0f;
  // 2147483520 is the largest float below 2^31. INT_MAX itself would round up to 2^31 as a float,
  // and converting that to a 32-bit time would overflow.
  a = std::fmax(std::fmin(a, 2147483520.0f), -2147483520.0f);
  const float f = std::floor(a);
  const TimeValue t0 = static_cast<TimeValue>(f);
  const float c0 = CurveAt(pb, cn, t0);
  const float c1 = CurveAt(pb, cn, t0 + 1);
  // For a = 250.25 the samples are at 250 and 251; with c0 = 0.4 and c1 = 0.8 the result is 0.4 +
  // 0.4 x 0.25 = 0.5.
  const float cv = c0 + (c1 - c0) * (a - f);
  double p = HandleProgressionRange(cv, pb, cn);
  const float np = static_cast<float>(n) * static_cast<float>(p);
  // With n = 4 and p = 0.50001, n p is about 2.00004, so p becomes 2 / 4 = 0.5. A value just under
  // a section boundary, such as 1.99999, is left as it is.
  if (std::fmod(np, 1.0f) < kSectionSnap) p = std::floor(np) / static_cast<float>(n);
  return p;
}

void ApplyLimitedProgressiveChannel(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                                    const std::vector<vLocalMeshData*>& enabled) {
  if (ev.anyMorphMode1) RebuildChannelTransforms(ev, s.mapChannel);
  const int n = static_cast<int>(enabled.size());
  const TransformChoice tables = ChooseTransforms(ev, s.uvDominance);
  const kVaneLocalData& channel = *ev.mod.LDL[cn];
  ListedKeys source(ev, cn, enabled);
  const Tab<Point3>& R = *ev.R;
  // NaN compares unequal to everything, so the first position that gets this far always computes
  // its progression. After that, neighbours with the same x reuse it and skip the two curve reads.
  double lastX = std::nan(""), lastP = 0.0;

  for (int k = 0; k < ev.N; ++k) {
    const int v = ev.view.Vertex(k);
    float m = 1.0f;
    if (!StackAmount(ev, s, k, m)) continue;
    if (s.useReferenceSelection != 0 && !ev.referenceWeights->empty()) {
      const float w = WeightAt(*ev.referenceWeights, k);
      m *= s.useReferenceSelection == -1 ? 1.0f - w : w;
      if (m == 0.0f) continue;
    }
    const float e = map.valid ? map.values[k] : 1.0f;
    double x = s.weight;
    // With the switch at 1, map value and selection amount scale the progression input: weight 80,
    // e = 0.5 and m = 0.5 give x = 20. Otherwise x stays the channel weight and is the same for
    // every position.
    if (s.maskThroughProg == 1) {
      if (map.valid) {
        x *= e;
        if (x == 0.0) continue;
      }
      x *= m;
    }
    if (x == 0.0) continue;
    if (x != lastX) {
      lastX = x;
      lastP = LimitedProgressionOf(ev, cn, x, n);
    }
    const ProgressionWindow win = ComputeProgressionWindow(static_cast<float>(lastP), n);
    if (win.keyCount == 0) continue;
    if (k == 5) ev.trace(L"whichSectionMode, whereInSection: %d %f\n", win.mode, static_cast<double>(win.u));
    if (k == 0) source.DecideAtFirstPosition(win);

    // R is indexed by limit position k, the target's weights by mesh vertex v. The reference key
    // takes its weight from the first enabled target.
    const Key reference{R[k], WeightAt(enabled[0]->selectionWeights, v)};
    Key keys[4];
    bool usable = true;
    for (int wi = 0; wi < win.keyCount && usable; ++wi) {
      const int j = win.keys[wi];
      if (j < 0) {
        keys[wi] = reference;
        continue;
      }
      usable = source.Get(j, v, keys[wi]);
      if (!usable) break;
      const vLocalMeshData& target = *enabled[static_cast<size_t>(j)];
      // A mask painted for another vertex count is ignored, since v could lie outside it. A
      // localUsePaint of 1 uses the mask as it is and other non-zero values invert it, so 0.25
      // becomes 0.75.
      if (target.localUsePaint != 0 && target.paintMask.Count() == ev.view.FullCount()) {
        const float mask = target.paintMask[v];
        const float blend = target.localUsePaint == 1 ? mask : 1.0f - mask;
        if (blend < 1.0f) {
          // A first window key that is itself a target blends toward the reference.
          const Key base = wi == 0 ? reference : (s.maskTargetToBase != 0 ? keys[0] : keys[wi - 1]);
          // An earlier key used as base has already had its own mask and multiplier applied, so
          // their effect carries along the window. At blend 0.25 a key keeps a quarter of its own
          // position.
          keys[wi].position = keys[wi].position * blend + base.position * (1.0f - blend);
          keys[wi].weight = (1.0f - blend) * base.weight + blend * keys[wi].weight;
        }
      }
      const float mult = target.progTargetMultiplier;
      // Scales the key's distance from the reference, after the paint blend: reference 10, key 14
      // and multiplier 0.5 give 12. The key's weight is not scaled.
      if (mult != 1.0f) keys[wi].position = mult == 0.0f ? R[k] : R[k] + (keys[wi].position - R[k]) * mult;
    }
    if (!usable) continue;

    Point3 positions[4];
    for (int wi = 0; wi < win.keyCount; ++wi) positions[wi] = keys[wi].position;
    Point3 P;
    if (!InterpolateKeys(s.interpolationType, positions, win.mode, win.u, channel, P)) continue;
    // Mode 0 runs from key 0 to key 1; in the other modes the section lies between keys 1 and 2.
    // The weight is blended from these two alone, whatever interpolation type placed the position.
    const int a = win.mode == 0 ? 0 : 1;
    const float ws = LerpWeight(keys[a].weight, keys[a + 1].weight, win.u);
    ApplyProgressiveOffset(ev, s, tables, k, P, ws, e, m);
  }
}
