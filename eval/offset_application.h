#pragma once
// Turning target shapes into offsets: the single-target weight factor and offset, and the
// application of an interpolated progressive position. Offsets go into the accumulated
// offsets (in the stack frames) and, in world form, into the working mesh.
#include "eval/channel_settings.h"
#include "eval/map_values.h"
#include "eval/target_sources.h"

struct TransformChoice {
  const Tab<Matrix3>* reference;
  const Tab<Matrix3>* channel;
  const Tab<Matrix3>* stack;
};

// Entry k of a per-vertex weight list; 0 past its end.
inline float WeightAt(const Tab<float>& weights, int k) { return k < weights.Count() ? weights[k] : 0.0f; }

// The per-vertex progression of a point-cache target that the stack amount moves
// (maskThroughProg on a point-cache shape).
struct ProgressionMask {
  bool active = false;
  float cv = 0.0f, offset = 0.0f, multiplier = 0.0f;
};
ProgressionMask ReadProgressionMask(const TriEvaluation& ev, int cn, const ChannelSettings& s, const TargetShape& shape);
// Samples mesh vertex `vertex` again into entry k at the progression its stack amount s
// gives it; false when there are no samples to read it from (the vertex is skipped).
bool ResampleVertex(TriEvaluation& ev, int cn, const ProgressionMask& pm, vLocalMeshData& target, TargetShape& shape, int k,
                    int vertex, float s);

// The selection switches: 0 off, -1 one minus the weight, anything else the weight.
float SelectionFactor(int sw, float w);

// The single-target weight factor a and stack amount s of entry k from the stack
// selection and UseStackSelection; skip when the vertex gets nothing.
struct StackShare {
  bool skip = false;
  float a = 1.0f;  // weight factor
  float s = 1.0f;  // stack amount, for the progression mask of point-cache targets
};
StackShare StackSelectionFactor(const TriEvaluation& ev, int useStackSelection, int k);

// The tables of each pair chosen by the channel's UVDominance.
TransformChoice ChooseTransforms(const TriEvaluation& ev, int uvDominance);

void ApplySingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map, vLocalMeshData& target,
                       TargetShape& shape);

// Runs the held-back single-target passes (TriEvaluation::pendingOffsets) and clears them;
// zeroes the offsets first while StartAccumulating has left them unzeroed. Everything that
// reads the offsets calls it first.
void ApplyPendingOffsets(TriEvaluation& ev);

// Adds the offset of vertex k toward the interpolated position P, with the interpolated
// target weight ws, the map value e and the stack amount m.
void ApplyProgressiveOffset(TriEvaluation& ev, const ChannelSettings& s, const TransformChoice& tables, int k, const Point3& P,
                            float ws, float e, float m);
