/*
 * Folds, rescales or clamps channel weights and progression values by a mode number. The block
 * overloads read the mode and range for one channel, then call the plain overloads, which reject
 * NaN before choosing a mode.
 */
#include "eval/range_handling.h"

#include <algorithm>
#include <cmath>

#include "params/param_ids.h"

namespace {

constexpr int kWrap = 1;
constexpr int kPingPong = 2;
constexpr int kRemap = 3;
constexpr int kClampWeight = 4;

// Keeps a wrapped weight of exactly 1 just below 1 instead of folding it to 0.
constexpr double kWeightWrapShift = 0.00001;

double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

double Clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Uses symmetry about 0 and a period of 2: 1.25 has remainder 0.25 in the falling half and gives
// 0.75, as does -1.25.
double PingPong(double x) {
  x = std::fabs(x);
  const float f = static_cast<float>(std::fmod(x, 2.0));
  const double r = std::fabs(std::fmod(x, 1.0));
  return f >= 1.0f ? 1.0 - r : r;
}

// -0.25 gives 0.75. Whole numbers differ by sign: -2 gives 1, while 2 gives 0.
double WrapProgression(double x) {
  if (x < 0.0) return 1.0 - std::fmod(std::fabs(x), 1.0);
  return std::fabs(std::fmod(x, 1.0));
}

// The shift also moves 0, which gives 0.00001 through the outer fabs.
double WrapWeight(double x) {
  if (x < 0.0) return 1.0 - std::fabs(std::fmod(std::fabs(x) - kWeightWrapShift, 1.0));
  return std::fabs(std::fmod(x - kWeightWrapShift, 1.0));
}

double Remap(double x, float minRange, float maxRange) {
  const double lo = minRange;
  const double span = static_cast<double>(maxRange) - lo;
  // Avoids dividing by zero. A reversed range is still divided: with 1 to 0, x = 0.25 gives 0.75.
  if (span == 0.0) return x <= lo ? 0.0 : 1.0;
  return (x - lo) / span;
}

}  // namespace

double HandleProgressionRange(double x, int outOfRangeProgressionHandling) {
  // Needed before the modes because Clamp01 would hand a NaN through, and its result skips Finite.
  if (std::isnan(x)) return 0.0;
  if (x >= 0.0 && x <= 1.0) return x;
  switch (outOfRangeProgressionHandling) {
    case kWrap: return Finite(WrapProgression(x));
    case kPingPong: return Finite(PingPong(x));
    default: return Clamp01(x);
  }
}

double HandleWeightRange(double x, int outOfRangeWeightHandling, float minRange, float maxRange) {
  if (std::isnan(x)) return 0.0;
  switch (outOfRangeWeightHandling) {
    case kWrap: return Finite(WrapWeight(x));
    case kPingPong: return Finite(PingPong(x));
    case kRemap: return Finite(Remap(x, minRange, maxRange));
    case kClampWeight: return Clamp01(x);
    default: return Finite(x);
  }
}

double HandleProgressionRange(double x, const IParamBlock2& pb, int channel) {
  return HandleProgressionRange(x, pb.GetInt(param::OutOfRangeProgressionHandling, 0, channel));
}

double HandleWeightRange(double x, const IParamBlock2& pb, int channel) {
  return HandleWeightRange(x, pb.GetInt(param::OutOfRangeWeightHandling, 0, channel), pb.GetFloat(param::MinRange, 0, channel),
                           pb.GetFloat(param::MaxRange, 0, channel));
}
