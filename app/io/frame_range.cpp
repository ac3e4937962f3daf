/*
 * Checks a bake's frame range and derives its first and last frame from animation times.
 * Fractional times round outward, so animations spanning 2.5 to 7.2 give frames 2 to 8.
 */
#include "app/io/frame_range.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/io/app_error.h"

namespace {
std::string Limits() { return std::to_string(kMinFrame) + " to " + std::to_string(kMaxFrame); }
}  // namespace

int CheckedFrameCount(int start, int end) {
  if (end < start)
    throw AppError("empty frame range: the end frame " + std::to_string(end) + " is before the start frame " +
                   std::to_string(start));
  for (const int frame : {start, end})
    if (frame < kMinFrame || frame > kMaxFrame)
      throw AppError("frame " + std::to_string(frame) + " is outside the frames a bake can reach (" + Limits() + ")");
  // Both ends count: 5 to 5 is one frame, 0 to 23 is 24.
  const int64_t count = int64_t{end} - start + 1;
  if (count > kMaxFrameCount)
    throw AppError("the frame range " + std::to_string(start) + " to " + std::to_string(end) + " holds " + std::to_string(count) +
                   " frames; a bake holds at most " + std::to_string(kMaxFrameCount));
  return static_cast<int>(count);
}

int FirstAnimatedFrame(const std::vector<double>& animationStarts) {
  if (animationStarts.empty()) return 0;
  const double start = *std::min_element(animationStarts.begin(), animationStarts.end());
  // Clamped while still a double, because converting a double outside the int range is undefined.
  return static_cast<int>(std::clamp(std::floor(start), double{kMinFrame}, double{kMaxFrame}));
}

int LastAnimatedFrame(const std::vector<double>& animationEnds, int start) {
  // Seeding with start makes it the result when there are no animations or all end earlier.
  double end = start;
  for (const double e : animationEnds) end = std::max(end, e);
  // kMaxFrame is a whole number, so an end that passes cannot round up beyond it below.
  if (!(end <= kMaxFrame)) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "%g", end);
    throw AppError(std::string("the longest animation ends at frame ") + frame + ", beyond the last frame a bake can reach (" +
                   std::to_string(kMaxFrame) + "); give the end frame");
  }
  return static_cast<int>(std::ceil(end));
}
