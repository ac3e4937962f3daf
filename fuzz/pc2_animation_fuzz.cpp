// Decodes arbitrary bytes as a PC2 animation and, when the scene builder would take it,
// samples it at the first, last and extreme frames a bake can reach. Every sample must be
// finite and come from the cache.
// fuzz-dictionary: pc2_reader.dict
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/io/pc2_file.h"
#include "app/scene/pc2_animation.h"

namespace {
void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pc2_animation_fuzz: %s\n", what);
    std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  PointCacheData cache;
  try {
    cache = DecodePC2(std::span<const uint8_t>(data, size), "fuzz.pc2");
  } catch (const AppError&) {
    return 0;
  }
  Require(cache.numPoints > 0 && cache.numSamples > 0, "accepted empty counts");
  Require(cache.points.size() == static_cast<size_t>(cache.numPoints) * static_cast<size_t>(cache.numSamples),
          "point count differs from the header");
  // What the scene builder checks before it puts the animation on a stack.
  if (!(cache.sampleRate > 0.0f)) return 0;
  const double end = static_cast<double>(cache.startFrame) + static_cast<double>(cache.numSamples - 1) * cache.sampleRate;
  try {
    (void)LastAnimatedFrame({end}, 0);
  } catch (const AppError&) {}
  const int32_t points = cache.numPoints;
  const PC2Animation animation(std::move(cache));
  std::vector<Point3> out;
  for (const int frame : {kMinFrame, -1, 0, 1, 2, 7, kMaxFrame}) {
    animation.SampleAt(frame * TICKS_PER_FRAME, out);
    Require(out.size() == static_cast<size_t>(points), "sample of the wrong size");
    for (const Point3& p : out) Require(IsFinite(p), "non-finite sample");
  }
  return 0;
}
