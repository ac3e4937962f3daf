#include "eval/progressive_channel.h"

#include <cmath>

#include "eval/offset_application.h"
#include "eval/progression_window.h"
#include "eval/range_handling.h"
#include "frames/target_caching.h"
#include "host/parallel.h"
#include "interpolation/key_interpolation.h"
#include "params/param_ids.h"

namespace {

constexpr float kSectionSnap = 0.0001f;

float CurveAt(const IParamBlock2& pb, int cn, TimeValue t) {
  float value = 0.0f;
  Interval scratch = FOREVER;
  pb.GetValue(param::ProgressionCurve, t, value, scratch, cn);
  return value;
}

}  // namespace

double LimitedProgressionOf(const TriEvaluation& ev, int cn, double x, int n) {
  const IParamBlock2& pb = *ev.mod.pblock2;
  const float h = static_cast<float>(HandleWeightRange(x, pb, cn));
  float a = h * static_cast<float>(GetTicksPerFrame() * 100);
  // Kept inside the time range, so f + 1 is a time too.
  if (!std::isfinite(a)) a = 0.0f;
  a = std::fmax(std::fmin(a, 2147483520.0f), -2147483520.0f);
  const float f = std::floor(a);
  const TimeValue t0 = static_cast<TimeValue>(f);
  const float c0 = CurveAt(pb, cn, t0);
  const float c1 = CurveAt(pb, cn, t0 + 1);
  const float cv = c0 + (c1 - c0) * (a - f);
  double p = HandleProgressionRange(cv, pb, cn);
  const float np = static_cast<float>(n) * static_cast<float>(p);
  if (std::fmod(np, 1.0f) < kSectionSnap) p = std::floor(np) / static_cast<float>(n);
  return p;
}

double ProgressionOf(const TriEvaluation& ev, int cn, double x, int n) {
  if (ev.view.Limited()) return LimitedProgressionOf(ev, cn, x, n);
  const IParamBlock2& pb = *ev.mod.pblock2;
  const double h = HandleWeightRange(x, pb, cn);
  double frameTime = static_cast<double>(GetTicksPerFrame()) * 100.0 * h;
  if (!std::isfinite(frameTime)) frameTime = 0.0;
  frameTime = std::fmax(std::fmin(frameTime, 2147483647.0), -2147483647.0);
  return HandleProgressionRange(CurveAt(pb, cn, static_cast<TimeValue>(frameTime)), pb, cn);
}

namespace {

struct Key {
  Point3 position;
  float weight = 0.0f;
};

// Reads the enabled targets' cached data for one channel. Vertex 0 decides, for every key of
// its window, whether the target is read from its node; later vertices read the caches (a
// target that a later vertex needs and whose cache does not reach it is cached once then).
// A read that fails leaves the record as it was, so the key reads the old cache at every
// vertex alike, vertex 0 included: a zeroed key would pull vertex 0 alone to the origin.
// The caches cover the whole mesh and are read at the view's vertex: on a limited view the
// first position reads its targets, at its listed vertex.
class KeySource {
 public:
  KeySource(TriEvaluation& ev, int cn, const std::vector<vLocalMeshData*>& enabled)
      : ev_(ev), cn_(cn), enabled_(enabled), attempted_(enabled.size(), false) {}

  // The source decision of vertex 0 for the window keys (j < 0 is the reference).
  void DecideAtVertexZero(const int* keys, int keyCount) {
    if (ev_.sw.lockCaching != 0) return;
    for (int wi = 0; wi < keyCount; ++wi) {
      const int j = keys[wi];
      if (j < 0 || attempted_[static_cast<size_t>(j)]) continue;
      attempted_[static_cast<size_t>(j)] = true;
      vLocalMeshData& target = *enabled_[static_cast<size_t>(j)];
      if (!(target.cacheMe != 0 && target.recacheRequested != 1 && target.cachedVertexCount != 0)) Cache(target);
    }
  }

  bool Get(int j, int k, Key& key) {
    vLocalMeshData& target = *enabled_[static_cast<size_t>(j)];
    const int vertex = ev_.view.Vertex(k);
    if (!Reaches(target, vertex)) {
      if (ev_.sw.lockCaching != 0 || attempted_[static_cast<size_t>(j)]) return false;
      attempted_[static_cast<size_t>(j)] = true;
      Cache(target);
      if (!Reaches(target, vertex)) return false;
    }
    key.position = target.referenceCache[vertex];
    key.weight = WeightAt(target.selectionWeights, vertex);
    return true;
  }

  // True once no later vertex can make Get cache a target: each target was tried, or its
  // cache reaches every vertex. From then on Get only reads, for any vertex but 0.
  bool Settled() const {
    if (ev_.sw.lockCaching != 0) return true;
    for (size_t j = 0; j < enabled_.size(); ++j)
      if (!attempted_[j] && !Reaches(*enabled_[j], ev_.view.Vertex(1))) return false;
    return true;
  }

 private:
  bool Reaches(const vLocalMeshData& target, int vertex) const {
    const int whole = ev_.WholeMeshCount();
    return target.referenceCache.Count() == whole && vertex < whole;
  }
  void Cache(vLocalMeshData& target) {
    Point3 p;
    float w = 0.0f;
    CacheTargetData(ev_.mod, ev_.t, cn_, target, ev_.view.Vertex(0), ev_.WholeMeshCount(), p, w);
  }

  TriEvaluation& ev_;
  int cn_;
  const std::vector<vLocalMeshData*>& enabled_;
  std::vector<bool> attempted_;
};

// The progression of one channel weight, remembered for the next vertex (with the masks
// out of the progression every vertex maps the same weight).
struct ProgressionMemo {
  double lastX = std::nan(""), lastP = 0.0;
  double Of(const TriEvaluation& ev, int cn, double x, int n) {
    if (x != lastX) {
      lastX = x;
      lastP = ProgressionOf(ev, cn, x, n);
    }
    return lastP;
  }
};

// One progressive channel's pass over the vertices.
class ProgressivePass {
 public:
  ProgressivePass(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                  const std::vector<vLocalMeshData*>& enabled)
      : ev_(ev),
        cn_(cn),
        s_(s),
        map_(map),
        enabled_(enabled),
        n_(static_cast<int>(enabled.size())),
        tables_(ChooseTransforms(ev, s.uvDominance)),
        channel_(*ev.mod.LDL[cn]),
        R_(*ev.R) {}

  // The amounts and the window of vertex k; false when the vertex is skipped before its keys.
  bool Window(int k, ProgressionMemo& memo, float& m, float& e, ProgressionWindow& win) const {
    m = 1.0f;
    if (!StackAmount(ev_, s_, k, m)) return false;
    if (s_.useReferenceSelection != 0 && !ev_.referenceWeights->empty()) {
      const float w = WeightAt(*ev_.referenceWeights, k);
      m *= s_.useReferenceSelection == -1 ? 1.0f - w : w;
      if (m == 0.0f) return false;
    }
    e = map_.valid ? map_.values[k] : 1.0f;
    double x = s_.weight;
    if (s_.maskThroughProg == 1) {
      if (map_.valid) {
        x *= e;
        if (x == 0.0) return false;
      }
      x *= m;
    }
    if (x == 0.0) return false;
    win = ComputeProgressionWindow(static_cast<float>(memo.Of(ev_, cn_, x, n_)), n_);
    return win.keyCount != 0;
  }

  void TraceWindow(int k, const ProgressionWindow& win) const {
    if (k == 5) ev_.trace(L"whichSectionMode, whereInSection: %d %f\n", win.mode, static_cast<double>(win.u));
  }

  // The whole work of vertex k, keys read through source.
  void Vertex(int k, ProgressionMemo& memo, KeySource& source, bool trace) {
    float m = 1.0f, e = 1.0f;
    ProgressionWindow win;
    if (!Window(k, memo, m, e, win)) return;
    if (trace) TraceWindow(k, win);

    if (k == 0) source.DecideAtVertexZero(win.keys, win.keyCount);
    const int vertex = ev_.view.Vertex(k);
    const Key reference{R_[k], WeightAt(enabled_[0]->selectionWeights, vertex)};
    Key keys[4];
    for (int wi = 0; wi < win.keyCount; ++wi) {
      const int j = win.keys[wi];
      if (j < 0) {
        keys[wi] = reference;
        continue;
      }
      if (!source.Get(j, k, keys[wi])) return;
      const vLocalMeshData& target = *enabled_[static_cast<size_t>(j)];
      if (target.localUsePaint != 0 && target.paintMask.Count() == ev_.WholeMeshCount()) {
        const float mask = target.paintMask[vertex];
        const float v = target.localUsePaint == 1 ? mask : 1.0f - mask;
        if (v < 1.0f) {
          // A first window key that is itself a target blends toward the reference.
          const Key base = wi == 0 ? reference : (s_.maskTargetToBase != 0 ? keys[0] : keys[wi - 1]);
          keys[wi].position = keys[wi].position * v + base.position * (1.0f - v);
          keys[wi].weight = (1.0f - v) * base.weight + v * keys[wi].weight;
        }
      }
      const float mult = target.progTargetMultiplier;
      if (mult != 1.0f) keys[wi].position = mult == 0.0f ? R_[k] : R_[k] + (keys[wi].position - R_[k]) * mult;
    }

    Point3 positions[4];
    for (int wi = 0; wi < win.keyCount; ++wi) positions[wi] = keys[wi].position;
    Point3 P;
    if (!InterpolateKeys(s_.interpolationType, positions, win.mode, win.u, channel_, P)) return;
    const int a = win.mode == 0 ? 0 : 1;
    const float ws = LerpWeight(keys[a].weight, keys[a + 1].weight, win.u);
    ApplyProgressiveOffset(ev_, s_, tables_, k, P, ws, e, m);
  }

 private:
  TriEvaluation& ev_;
  int cn_;
  const ChannelSettings& s_;
  const ChannelMap& map_;
  const std::vector<vLocalMeshData*>& enabled_;
  int n_;
  TransformChoice tables_;
  const kVaneLocalData& channel_;
  const Tab<Point3>& R_;
};

}  // namespace

void ApplyProgressiveChannel(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                             const std::vector<vLocalMeshData*>& enabled) {
  if (ev.anyMorphMode1) RebuildChannelTransforms(ev, s.mapChannel);
  KeySource source(ev, cn, enabled);
  ProgressivePass pass(ev, cn, s, map, enabled);
  ProgressionMemo memo;
  // Vertices run in order, on this thread, while a target may still be cached from its
  // node (vertex 0 asks first); the rest only read and run in parallel.
  int k = 0;
  for (; k < ev.N; ++k) {
    if (k > 0 && source.Settled()) break;
    pass.Vertex(k, memo, source, true);
  }
  if (k >= ev.N) return;
  if (ev.trace.On() && k <= 5 && 5 < ev.N) {
    float m, e;
    ProgressionWindow win;
    if (pass.Window(5, memo, m, e, win)) pass.TraceWindow(5, win);
  }
  ParallelFor(k, ev.N, [&](int lo, int hi) {
    ProgressionMemo chunkMemo;
    for (int v = lo; v < hi; ++v) pass.Vertex(v, chunkMemo, source, false);
  });
}

bool StackAmount(const TriEvaluation& ev, const ChannelSettings& s, int k, float& m) {
  m = 1.0f;
  if (s.useStackSelection == 0 || ev.stackSelection[k]) return true;
  if (ev.stackSoft.empty()) return false;
  m = k < ev.stackSoft.Count() ? ev.stackSoft[k] : 0.0f;
  return m != 0.0f;
}

bool InterpolateKeys(int type, const Point3* keys, int mode, float u, const kVaneLocalData& channel, Point3& out) {
  const int a = mode == 0 ? 0 : 1;
  switch (type) {
    case 0: out = LerpPoint3(keys[a], keys[a + 1], u); return true;
    case 1: out = BezierPoint3(keys, mode, u); return true;
    case 2: out = HermitePoint3(keys, mode, u, channel.hermiteTension, channel.hermiteBias); return true;
    case 3: out = CatmullRomPoint3(keys, mode, u); return true;
    default: return false;
  }
}
