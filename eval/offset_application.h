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

// The single-target offset of entry k toward the target, carried as the channel's
// switches say.
struct SingleTargetOffset {
  const Point3* T;
  const Point3* R;
  const Matrix3* reference;
  const Matrix3* channel;  // null when identity
  const Matrix3* stack;    // null when identity
  int morphType, morphMode;
  float w;

  // Adds the offset times a to the accumulated offset and the working vertex.
  void Apply(int k, float a, Point3& offset, Point3& working) const {
    const Point3 d = T[k] - R[k];
    if (Length(d) == 0.0f) return;
    Point3 g, p;
    if (morphType != 0) {
      const Point3 l = d * reference[k];
      g = channel ? l * Inverse(channel[k]) : l;
      p = morphMode != 1 ? l : (stack ? g * stack[k] : g);
    } else {
      g = d;
      p = stack ? d * stack[k] : d;
    }
    offset += (p * w) * a;
    working += (g * w) * a;
  }
};

// The tables of each pair chosen by the channel's UVDominance.
TransformChoice ChooseTransforms(const TriEvaluation& ev, int uvDominance);

void ApplySingleTarget(TriEvaluation& ev, int cn, const ChannelSettings& s, const ChannelMap& map,
                       vLocalMeshData& target, TargetShape& shape);

// Adds the offset of vertex k toward the interpolated position P, with the interpolated
// target weight ws, the map value e and the stack amount m.
void ApplyProgressiveOffset(TriEvaluation& ev, const ChannelSettings& s, const TransformChoice& tables, int k,
                            const Point3& P, float ws, float e, float m);
