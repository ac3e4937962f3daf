#pragma once
// Where a single target's shape comes from this evaluation: its node, its cached copy or
// its point cache, with the feedback for every problem met on the way.
#include "eval/channel_settings.h"
#include "model/v_local_mesh_data.h"

// A target's shape for one evaluation. Cached shapes are read where the target keeps them;
// point-cache samples are held here.
struct TargetShape {
  const Tab<Point3>* positions = nullptr;  // N points once resolved
  const Tab<float>* weights = nullptr;     // the target's selection weights (may be short or empty)
  Tab<Point3> sampled;                     // the point-cache samples `positions` names
  bool fromPointCache = false;             // sampled from the point cache at `position`
  float position = 0.0f;
};

enum class SourceResult { kApply, kSkip, kAbort };

// Where a single target's shape comes from: LockCaching keeps the cache; otherwise the
// node when caching is off, a recache is asked for or nothing is cached (a point-cache
// target counts as cached).
enum class Source { kCache, kNode };
Source DecideSource(const TriEvaluation& ev, const vLocalMeshData& target);

// The feedback for a target shape of `count` points where N were expected, with the red
// colour of channel cn.
void ReportCachedCount(int N, int count, int cn);

// The cached shape and weights of the target, refused (with ReportCachedCount) unless the
// cache holds ev.N positions; a point-cache target takes only its weights here.
SourceResult UseCached(TriEvaluation& ev, int cn, vLocalMeshData& target, TargetShape& shape);

// Resolves enabled target i of channel cn. kSkip means the target was reported (or is
// simply unusable) and the next one follows; kAbort ends the evaluation.
SourceResult ResolveSingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, vLocalMeshData& target, int i,
                                 TargetShape& shape);

// Samples a point-cache target at the channel's position into shape.sampled, one point per
// entry of the view (read at the view's vertex), after checking that the cache holds one
// point per vertex of the whole mesh; with every feedback line of the point-cache path.
SourceResult SamplePointCacheTarget(TriEvaluation& ev, int cn, vLocalMeshData& target, TargetShape& shape);

// The point-cache position of channel cn: its ProgressionCurve entry at t (0 without one)
// through the channel's progression range handling.
float PointCachePosition(const TriEvaluation& ev, int cn);

// Rebuilds the channel transform tables on the working mesh with the given map channel.
void RebuildChannelTransforms(TriEvaluation& ev, int mapChannel);
