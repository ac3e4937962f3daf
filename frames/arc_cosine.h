#pragma once
// The arc cosine of the corner angles, without branches so that a loop of them vectorises,
// and the same bytes wherever it runs. Measured against the double-precision arc cosine of
// the same argument over every float in [-1, 1]: within 0.59 units in the last place of the
// float result, 1.3e-7 radians (the library's float arc cosine: 0.78 units).
#include <cmath>

// acos(c) for c in [-1, 1], in double, rounded once to float. For |c| <= 1/2,
// pi/2 - asin(c); above, asin of the half-angle: acos(|c|) = 2 asin(sqrt((1 - |c|) / 2)),
// and acos(-|c|) = pi - acos(|c|). asin(u) = u + u z P(z) with z = u^2 and P the minimax
// polynomial of degree 4 for single precision.
inline float ArcCosine(float c) {
  constexpr double kPi = 3.14159265358979323846;
  const double x = c;
  const double a = std::fabs(x);
  const bool small = a <= 0.5;
  const double half = 0.5 * (1.0 - a);
  const double z = small ? x * x : half;
  const double u = small ? x : std::sqrt(half);
  const double p = (((4.2163199048e-2 * z + 2.4181311049e-2) * z + 4.5470025998e-2) * z + 7.4953002686e-2) * z + 1.6666752422e-1;
  const double asinU = u + u * (z * p);
  const double twice = 2.0 * asinU;
  const double wide = x < 0.0 ? kPi - twice : twice;
  return static_cast<float>(small ? 0.5 * kPi - asinU : wide);
}
