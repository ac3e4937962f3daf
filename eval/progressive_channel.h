#pragma once
// Channels with two or more enabled targets: each vertex moves along the sequence
// reference, first target, second target, ... by the channel's weight.
#include <vector>

#include "eval/channel_settings.h"
#include "eval/map_values.h"

void ApplyProgressiveChannel(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                             const std::vector<vLocalMeshData*>& enabled);

// The progression value p of a channel weight x: the weight range handling, the channel's
// ProgressionCurve read at frame 100 * h, then the progression range handling.
double ProgressionOf(const TriEvaluation& ev, int cn, double x);

// The stack amount m of vertex k (1 when the channel ignores the stack selection or k is
// selected, else k's soft selection); false when k is skipped: unselected with no soft
// selection, or a soft selection of 0.
bool StackAmount(const TriEvaluation& ev, const ChannelSettings& s, int k, float& m);
// The channel's InterpolationType on a window of keys (interpolation/): 0 linear, 1 Bezier,
// 2 Hermite with the channel's tension and bias, 3 Catmull-Rom; false for any other type,
// leaving out as it was.
bool InterpolateKeys(int type, const Point3* keys, int mode, float u, const kVaneLocalData& channel, Point3& out);
