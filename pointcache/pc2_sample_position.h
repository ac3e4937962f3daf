#pragma once
// Where a playback position falls among the samples of a point cache.
#include <cstdint>

struct PC2SamplePosition {
  int32_t lower = 0;      // F, the sample at or below the position
  int32_t last = 0;       // G = S - 1
  float fraction = 0.0f;  // u, 0 <= u < 1; 0 whenever lower == last
};

// s = (S - 1)·x in single precision, F = floor(s), u = s - F. x is clamped to 0..1 first
// (NaN counts as 0), and F to G, so F always names a stored sample: x = 0 gives F = 0,
// x = 1 gives F = G with u = 0. Precondition: numSamples >= 1.
PC2SamplePosition LocatePC2Sample(float position, int32_t numSamples);
