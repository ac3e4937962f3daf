#pragma once
// The channel paths of the vertex-limited pipeline. A single target's cache holds the
// listed vertices only (entry k from vertex limit[k]); progressive targets are cached whole
// with fullVertexCount and read at the listed vertices.
#include <vector>

#include "eval/channel_settings.h"
#include "eval/map_values.h"
#include "eval/target_sources.h"
#include "eval/tri_evaluation.h"

// Enabled target i of channel cn, with the full pipeline's feedback; node meshes and point
// caches must have the view's FullCount() vertices.
SourceResult ResolveLimitedTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target, int i,
                                  TargetShape& shape);

// The single-target offsets, with the channel weight through the weight range handling
// times the target's progTargetMultiplier. map holds one value per limit position.
void ApplyLimitedSingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map, vLocalMeshData& target,
                              TargetShape& shape);

void ApplyLimitedProgressiveChannel(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                                    const std::vector<vLocalMeshData*>& enabled);

// The progression of weight x on this path: the weight range handling gives h; the
// channel's ProgressionCurve is read at the integer times f and f + 1 around
// a = h x (TicksPerFrame x 100) (single precision, f = floor(a)) and blended by a - f; the
// progression range handling follows; then p snaps to floor(n p) / n when the fractional
// part of n p (single precision) is below 0.0001, n the number of enabled targets.
double LimitedProgressionOf(const TriEvaluation& ev, int cn, double x, int n);
