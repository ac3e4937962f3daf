#pragma once
// Channels with two or more enabled targets: each vertex moves along the sequence
// reference, first target, second target, ... by the channel's weight.
#include <vector>

#include "eval/channel_settings.h"
#include "eval/map_values.h"

void ApplyProgressiveChannel(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                             const std::vector<vLocalMeshData*>& enabled);

// The progression value p of a channel weight x in a channel of n enabled targets: the
// weight range handling, the channel's ProgressionCurve read at frame 100 * h, then the
// progression range handling; on a limited view, LimitedProgressionOf.
double ProgressionOf(const TriEvaluation& ev, int cn, double x, int n);

// The progression of weight x on a limited view: the weight range handling gives h; the
// channel's ProgressionCurve is read at the integer times f and f + 1 around
// a = h x (TicksPerFrame x 100) (single precision, f = floor(a)) and blended by a - f; the
// progression range handling follows; then p snaps to floor(n p) / n when the fractional
// part of n p (single precision) is below 0.0001, n the number of enabled targets.
double LimitedProgressionOf(const TriEvaluation& ev, int cn, double x, int n);

// The stack amount m of vertex k (1 when the channel ignores the stack selection or k is
// selected, else k's soft selection); false when k is skipped: unselected with no soft
// selection, or a soft selection of 0.
bool StackAmount(const TriEvaluation& ev, const ChannelSettings& s, int k, float& m);
// The channel's InterpolationType on a window of keys (interpolation/): 0 linear, 1 Bezier,
// 2 Hermite with the channel's tension and bias, 3 Catmull-Rom; false for any other type,
// leaving out as it was.
bool InterpolateKeys(int type, const Point3* keys, int mode, float u, const kVaneLocalData& channel, Point3& out);
