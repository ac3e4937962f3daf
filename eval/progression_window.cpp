/*
 * Turns a progression value into a section, a position inside that section and the run of keys
 * around it.
 */
#include "eval/progression_window.h"

#include <cmath>

namespace {

float ClampProgression(float p) {
  if (!(p >= 0.0f)) return 0.0f;  // also NaN
  return p > 1.0f ? 1.0f : p;
}

void SetKeys(ProgressionWindow& w, int first, int count) {
  w.keyCount = count;
  for (int i = 0; i < count; ++i) w.keys[i] = first + i;
}

}  // namespace

ProgressionWindow ComputeProgressionWindow(float p, int n) {
  ProgressionWindow w;
  if (n < 2) return w;
  p = ClampProgression(p);
  const float nf = static_cast<float>(n);
  int s = static_cast<int>(std::floor(nf * p));
  // With n = 4, p = 1 gives 4, pulled back to 3, so u is 1 at the last key.
  if (s >= n) s = n - 1;
  const float start = static_cast<float>(s) / nf;
  const float end = static_cast<float>(s + 1) / nf;
  w.section = s;
  w.u = (p - start) / (end - start);
  if (s == 0) {
    w.mode = 0;
    SetKeys(w, -1, 3);
  } else if (s == n - 1) {
    w.mode = 2;
    // With n = 2 this starts at -1, the reference.
    SetKeys(w, n - 3, 3);
  } else {
    w.mode = 1;
    SetKeys(w, s - 2, 4);
  }
  return w;
}
