#pragma once
// One single-target channel's offsets as a pass over the vertices.
#include "host/matrix3.h"
#include "host/point3.h"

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

  // Adds the offset times a to the accumulated offset and to the working vertex (none when
  // the working mesh is not kept). A zero offset adds nothing (LengthSquared is 0 exactly
  // when Length is, without the root).
  void Apply(int k, float a, Point3& offset, Point3* working) const {
    const Point3 d = T[k] - R[k];
    if (LengthSquared(d) == 0.0f) return;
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
    if (working) *working += (g * w) * a;
  }
};
