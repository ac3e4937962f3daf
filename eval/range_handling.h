#pragma once
// Out-of-range handling of a channel's weight and of its progression value. Double
// precision except where a step is single precision on purpose (ping-pong's period test).
// Every result is finite: a NaN input, or an infinity that a mode cannot fold into range,
// gives 0.
#include "host/param_block.h"

// Progression handling modes; x in 0..1 (both ends included) passes through in every mode.
//   1 wrap:      x < 0 -> 1 - fmod(|x|, 1); else |fmod(x, 1)|.
//   2 ping-pong: x = |x|; f = fmod(x, 2) in single precision; r = |fmod(x, 1)|;
//                f >= 1 -> 1 - r, else r.
//   other (0 is the default): x clamped to 0..1.
double HandleProgressionRange(double x, int outOfRangeProgressionHandling);

// Weight handling modes; no pass-through for values in 0..1.
//   1 wrap:      x < 0 -> 1 - |fmod(|x| - 0.00001, 1)|; else |fmod(x - 0.00001, 1)|
//                (a weight of exactly 1 gives 0.99999, not 0).
//   2 ping-pong: as for the progression, without its pass-through.
//   3 remap:     (x - minRange) / (maxRange - minRange). An empty range (maxRange ==
//                minRange) is the limit of a shrinking one: 0 for x <= minRange, 1 above.
//   4 clamp:     x clamped to 0..1.
//   other (0 is the default): x unchanged.
double HandleWeightRange(double x, int outOfRangeWeightHandling, float minRange, float maxRange);

// The same with the channel's settings (OutOfRangeProgressionHandling, or
// OutOfRangeWeightHandling, MinRange and MaxRange) read from the parameter block at time 0,
// tab index = channel (0-based). A setting that cannot be read counts as 0.
double HandleProgressionRange(double x, const IParamBlock2& pb, int channel);
double HandleWeightRange(double x, const IParamBlock2& pb, int channel);
