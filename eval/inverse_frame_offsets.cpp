#include "eval/inverse_frame_offsets.h"

#include <atomic>

#include "eval/inverse_frame_offsets_avx2.h"
#include "eval/object_space_passes_avx2.h"

namespace {

std::atomic<bool> forceBaseline{false};

}  // namespace

bool InverseFrameOffsetsUseAvx2() { return ProcessorHasAvx2() && !forceBaseline.load(std::memory_order_relaxed); }

void ForceBaselineInverseFrameOffsets(bool force) { forceBaseline.store(force, std::memory_order_relaxed); }

void CarryThroughInverseFrames(const Point3* offsets, const Matrix3* frames, int count, Point3* carried) {
  int k = 0;
  // The wide build leaves the last few entries, fewer than a group, to the baseline.
  if (InverseFrameOffsetsUseAvx2()) k = CarryThroughInverseFramesAvx2(offsets, frames, count, carried);
  for (; k < count; ++k) carried[k] = offsets[k] * Inverse(frames[k]);
}
