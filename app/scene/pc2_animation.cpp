/*
 * Turns a time into a fractional sample position, blends the two samples around it and writes the
 * result over the mesh's points. Samples come from a cache in memory or through a two-slot buffer
 * filled from the file. Const reads change those slots, so concurrent calls on one file-backed
 * object would conflict.
 */
#include "app/scene/pc2_animation.h"

#include <algorithm>
#include <cmath>

#include "app/scene/object_points.h"
#include "host/parallel_copy.h"

PC2Animation::PC2Animation(PointCacheData cache) {
  // The header is copied first because the move below empties the cache.
  header_ = {cache.numPoints, cache.startFrame, cache.sampleRate, cache.numSamples};
  memory_ = std::move(cache);
}

PC2Animation::PC2Animation(std::unique_ptr<PC2SampleFile> file) : header_(file->Header()), file_(std::move(file)) {}

const Point3* PC2Animation::Sample(int s, const Point3* keep) const {
  if (memory_) return memory_->Sample(s);
  for (int slot = 0; slot < 2; ++slot)
    if (keptSample_[slot] == s) return kept_[slot].data();
  int slot = nextSlot_;
  // The caller still reads from `keep` while blending, so that slot must not be refilled.
  if (keep && kept_[slot].data() == keep) slot = 1 - slot;
  nextSlot_ = 1 - slot;
  kept_[slot].resize(static_cast<size_t>(header_.numPoints));
  // Unmarked before reading, so a failed read cannot leave overwritten data filed under the old
  // sample number.
  keptSample_[slot] = -1;
  if (!file_->Read(s, kept_[slot].data())) {
    if (!readError_) readError_ = "cannot read " + file_->Name() + ": sample " + std::to_string(s) + " is missing";
    return nullptr;
  }
  keptSample_[slot] = s;
  return kept_[slot].data();
}

bool PC2Animation::SampleAt(TimeValue t, std::vector<Point3>& out) const {
  const size_t n = static_cast<size_t>(header_.numPoints);
  out.resize(n);
  if (header_.numSamples <= 0) return true;
  const double frame = static_cast<double>(t) / TICKS_PER_FRAME;
  const double last = header_.numSamples - 1;
  // With start 10 and rate 0.5, frame 11.25 gives 2.5: samples 2 and 3, half each.
  const double s = std::clamp((frame - header_.startFrame) / header_.sampleRate, 0.0, last);
  const int lower = static_cast<int>(std::floor(s));
  const float u = static_cast<float>(s - lower);
  const Point3* a = Sample(lower);
  if (!a) return false;
  Point3* to = out.data();
  if (u <= 0.0f || lower + 1 > static_cast<int>(last)) {
    ParallelCopy(a, header_.numPoints, to);
    return true;
  }
  const Point3* b = Sample(lower + 1, a);
  if (!b) return false;
  ParallelFor(0, header_.numPoints, [&](int lo, int hi) {
    for (int v = lo; v < hi; ++v) to[v] = a[v] * (1.0f - u) + b[v] * u;
  });
  return true;
}

void PC2Animation::ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*) {
  if (bypassed_ || !os || ObjectVertexCount(os->obj) != header_.numPoints) return;
  // Sampling into scratch first leaves the mesh untouched on failure.
  if (!SampleAt(t, scratch_)) return;
  SetObjectPoints(os->obj, scratch_.data(), header_.numPoints);
}

Interval PC2Animation::LocalValidity(TimeValue t) { return header_.numSamples > 1 ? Interval(t, t) : FOREVER; }
