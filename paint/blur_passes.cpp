/*
 * Smooths a list of values along edges by repeated passes. Each pass reads only source and writes
 * only work, so a vertex's new value does not depend on neighbours already moved in that pass.
 */
#include "paint/blur_passes.h"

namespace {

// The divisor of vertex v, or 0 when it has none usable.
int32_t Divisor(const Tab<int32_t>& valence, int v) { return v < valence.Count() && valence[v] > 0 ? valence[v] : 0; }

}  // namespace

void RunBlurPasses(const Tab<int32_t>& valence, const Tab<BlurEdge>& edges, Tab<float>& values, int passes, float multiplier) {
  if (passes <= 0) return;
  const int n = values.Count();
  const float m = multiplier;
  Tab<float> work = values;
  Tab<float> source = values;
  for (int pass = 0; pass < passes; ++pass) {
    for (const BlurEdge& edge : edges) {
      const int a = edge.a, b = edge.b;
      if (a < 0 || b < 0 || a >= n || b >= n) continue;
      const int32_t ca = Divisor(valence, a), cb = Divisor(valence, b);
      // With one edge, valences of 1, m = 0.2 and values 0 and 1, a pass gives 0.2 and 0.8.
      if (ca > 0) work[a] -= m * source[a] / static_cast<float>(ca);
      if (cb > 0) {
        work[b] += m * source[a] / static_cast<float>(cb);
        work[b] -= m * source[b] / static_cast<float>(cb);
      }
      if (ca > 0) work[a] += m * source[b] / static_cast<float>(ca);
    }
    for (int v = 0; v < n; ++v) source[v] = work[v];
  }
  values = source;
}
