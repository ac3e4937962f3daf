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
