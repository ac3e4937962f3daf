/*
 * Plays a point cache on a mesh: ModifyObject samples the cache at the given time into scratch_
 * and copies the result onto the object, provided the vertex counts match.
 */
#include "app/pc2_animation.h"

#include <algorithm>
#include <cmath>

#include "app/object_points.h"

void PC2Animation::SampleAt(TimeValue t, std::vector<Point3>& out) const {
  const size_t n = static_cast<size_t>(cache_.numPoints);
  out.resize(n);
  if (cache_.numSamples <= 0) return;
  const double frame = static_cast<double>(t) / TICKS_PER_FRAME;
  const double last = cache_.numSamples - 1;
  // With start frame 10 and rate 0.5, frame 11.25 gives s = 2.5, halfway between samples 2 and 3.
  const double s = std::clamp((frame - cache_.startFrame) / cache_.sampleRate, 0.0, last);
  const int lower = static_cast<int>(std::floor(s));
  const float u = static_cast<float>(s - lower);
  const Point3* a = cache_.Sample(lower);
  // The last sample has no successor to blend with, so it is copied.
  if (u <= 0.0f || lower + 1 > static_cast<int>(last)) {
    for (size_t v = 0; v < n; ++v) out[v] = a[v];
    return;
  }
  const Point3* b = cache_.Sample(lower + 1);
  for (size_t v = 0; v < n; ++v) out[v] = a[v] * (1.0f - u) + b[v] * u;
}

void PC2Animation::ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*) {
  if (bypassed_ || !os || ObjectVertexCount(os->obj) != cache_.numPoints) return;
  SampleAt(t, scratch_);
  SetObjectPoints(os->obj, scratch_.data(), cache_.numPoints);
}

Interval PC2Animation::LocalValidity(TimeValue t) {
  return cache_.numSamples > 1 ? Interval(t, t) : FOREVER;
}
