#include "pointcache/pc2_sample_position.h"

#include <cmath>

namespace {
float ClampToUnit(float x) {
  if (!(x > 0.0f)) return 0.0f;  // also NaN
  return x < 1.0f ? x : 1.0f;
}
}  // namespace

PC2SamplePosition LocatePC2Sample(float position, int32_t numSamples) {
  PC2SamplePosition at;
  at.last = numSamples - 1;
  const float s = static_cast<float>(at.last) * ClampToUnit(position);
  const float f = std::floor(s);
  // Past 2^24 samples the float product can round above G; the 64-bit cast stays defined.
  const int64_t lower = static_cast<int64_t>(f);
  if (lower >= at.last) {
    at.lower = at.last;
    at.fraction = 0.0f;
  } else {
    at.lower = static_cast<int32_t>(lower);
    at.fraction = s - f;
  }
  return at;
}
