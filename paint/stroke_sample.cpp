/*
 * Applies one sample's stroke values to the mask. ApplyPlainStroke reads the buffer and writes
 * only the mask, so each hit starts from the buffered value; ApplyBlurStroke changes the buffer
 * itself and copies the clamped ends into the mask, so later hits build on earlier ones.
 */
#include "paint/stroke_sample.h"

#include <algorithm>

namespace {
bool Inside(int i, int n) { return i >= 0 && i < n; }
float Unit(float x) { return std::clamp(x, 0.0f, 1.0f); }
}  // namespace

void ApplyPlainStroke(Tab<float>& mask, const Tab<float>& buffer, const float* v, int count, const Tab<int>& hits, bool raise) {
  if (!v) return;
  const int n = std::min({count, mask.Count(), buffer.Count()});
  for (int m : hits) {
    if (!Inside(m, n) || !(v[m] > 0.0f)) continue;
    // With buffer 0.9 and v 0.3, raising gives 1.2, clamped to 1, and lowering gives 0.6.
    mask[m] = Unit(raise ? buffer[m] + v[m] : buffer[m] - v[m]);
  }
}

void ApplyBlurStroke(const kelvane& mod, const MNMesh& topology, Tab<float>& mask, Tab<float>& buffer, const float* v, int count,
                     const Tab<int>& hits, int steps, float k) {
  if (!v) return;
  const Tab<BlurEdge>& edges = mod.blurEdges;
  const Tab<int32_t>& c = mod.blurValence;
  const int n = std::min({buffer.Count(), mask.Count(), c.Count()});
  // The edge e at a vertex, when both its ends can be read and divided by.
  const auto usable = [&](int e) {
    if (!Inside(e, edges.Count())) return false;
    const BlurEdge& edge = edges[e];
    return Inside(edge.a, n) && Inside(edge.b, n) && c[edge.a] > 0 && c[edge.b] > 0;
  };
  for (int m : hits) {
    if (!Inside(m, count) || !(v[m] > 0.0f)) continue;
    const float vm = v[m];
    const int degree = topology.VEdgeCount(m);
    for (int pass = 0; pass < steps; ++pass) {
      for (int i = 0; i < degree; ++i) {
        const int e = topology.VEdge(m, i);
        if (!usable(e)) continue;
        const int a = edges[e].a, b = edges[e].b;
        // With a = 1, b = 0, vm = 1, k = 0.02 and both valences 4, d is 0.02 and the ends become
        // 0.995 and 0.005. The way back reads the new b, so it takes 0.0001 and leaves 0.995025
        // and 0.004975.
        const float d = buffer[a] * vm * k;
        buffer[a] -= d / static_cast<float>(c[a]);
        buffer[b] += d / static_cast<float>(c[b]);
        const float back = buffer[b] * vm * k;
        buffer[b] -= back / static_cast<float>(c[b]);
        buffer[a] += back / static_cast<float>(c[a]);
      }
      // Clamping waits until the edges at m have all moved, so values may leave 0..1 within a pass
      // but not between passes.
      for (int i = 0; i < degree; ++i) {
        const int e = topology.VEdge(m, i);
        if (!usable(e)) continue;
        const int a = edges[e].a, b = edges[e].b;
        buffer[b] = Unit(buffer[b]);
        buffer[a] = Unit(buffer[a]);
        mask[b] = buffer[b];
        mask[a] = buffer[a];
      }
    }
  }
}
