#pragma once
// Where a single target's shape comes from this evaluation: its node, its cached copy or
// its point cache, with the feedback for every problem met on the way.
#include "eval/channel_settings.h"
#include "model/v_local_mesh_data.h"

struct TargetShape {
  Tab<Point3> positions;        // N points
  Tab<float> weights;           // the target's selection weights (may be short or empty)
  bool fromPointCache = false;  // sampled from the point cache at `position`
  float position = 0.0f;
};

enum class SourceResult { kApply, kSkip, kAbort };

// Resolves enabled target i of channel cn. kSkip means the target was reported (or is
// simply unusable) and the next one follows; kAbort ends the evaluation.
SourceResult ResolveSingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target,
                                 int i, TargetShape& shape);

// The point-cache position of channel cn: its ProgressionCurve entry at t (0 without one)
// through the channel's progression range handling.
float PointCachePosition(const TriEvaluation& ev, int cn);

// Rebuilds the channel transform tables on the working mesh with the given map channel.
void RebuildChannelTransforms(TriEvaluation& ev, int mapChannel);
