#include "eval/object_space_passes.h"

#include <algorithm>
#include <atomic>

#include "eval/object_space_passes_avx2.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kBlock = 256;

// One block's values, component by component.
struct BlockComponents {
  float x[kBlock], y[kBlock], z[kBlock];

  void Load(const Point3* p, int n) {
    for (int i = 0; i < n; ++i) {
      x[i] = p[i].x;
      y[i] = p[i].y;
      z[i] = p[i].z;
    }
  }
  void Store(Point3* p, int n) const {
    for (int i = 0; i < n; ++i) p[i] = {x[i], y[i], z[i]};
  }
};

// Adds w * (T - R) to the offset sums (and the working ones, when kept) of entries [from, n)
// where T - R is not zero (a zero offset adds nothing: adding +0 would not leave a -0 sum as
// it is).
void AddPassScalar(const Point3* T, const BlockComponents& r, float w, int from, int n, BlockComponents& offset,
                   BlockComponents* working) {
  for (int i = from; i < n; ++i) {
    const float dx = T[i].x - r.x[i], dy = T[i].y - r.y[i], dz = T[i].z - r.z[i];
    if (dx * dx + dy * dy + dz * dz == 0.0f) continue;
    const float gx = dx * w, gy = dy * w, gz = dz * w;
    offset.x[i] += gx;
    offset.y[i] += gy;
    offset.z[i] += gz;
    if (!working) continue;
    working->x[i] += gx;
    working->y[i] += gy;
    working->z[i] += gz;
  }
}

#if defined(__SSE2__)
// Sum + g in the lanes of `moves`, the sum as it was in the others.
inline __m128 AddWhere(__m128 moves, __m128 sum, __m128 g) {
  return _mm_or_ps(_mm_and_ps(moves, _mm_add_ps(sum, g)), _mm_andnot_ps(moves, sum));
}

// The same four entries at a time: the same single-precision operations in the same order,
// so every lane rounds as the scalar code does.
void AddPass(const Point3* T, const BlockComponents& r, float w, int n, BlockComponents& offset, BlockComponents* working) {
  const __m128 weight = _mm_set1_ps(w), zero = _mm_setzero_ps();
  const int whole = n & ~3;
  for (int i = 0; i < whole; i += 4) {
    // Four points x0y0z0x1 y1z1x2y2 z2x3y3z3 laid out as xxxx yyyy zzzz.
    const float* p = &T[i].x;
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
    const __m128 xy23 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));
    const __m128 yz01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));
    const __m128 tx = _mm_shuffle_ps(a, xy23, _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 ty = _mm_shuffle_ps(yz01, xy23, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128 tz = _mm_shuffle_ps(yz01, c, _MM_SHUFFLE(3, 0, 3, 1));
    const __m128 dx = _mm_sub_ps(tx, _mm_loadu_ps(r.x + i));
    const __m128 dy = _mm_sub_ps(ty, _mm_loadu_ps(r.y + i));
    const __m128 dz = _mm_sub_ps(tz, _mm_loadu_ps(r.z + i));
    const __m128 lengthSquared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 moves = _mm_cmpneq_ps(lengthSquared, zero);
    const __m128 gx = _mm_mul_ps(dx, weight), gy = _mm_mul_ps(dy, weight), gz = _mm_mul_ps(dz, weight);
    _mm_storeu_ps(offset.x + i, AddWhere(moves, _mm_loadu_ps(offset.x + i), gx));
    _mm_storeu_ps(offset.y + i, AddWhere(moves, _mm_loadu_ps(offset.y + i), gy));
    _mm_storeu_ps(offset.z + i, AddWhere(moves, _mm_loadu_ps(offset.z + i), gz));
    if (!working) continue;
    _mm_storeu_ps(working->x + i, AddWhere(moves, _mm_loadu_ps(working->x + i), gx));
    _mm_storeu_ps(working->y + i, AddWhere(moves, _mm_loadu_ps(working->y + i), gy));
    _mm_storeu_ps(working->z + i, AddWhere(moves, _mm_loadu_ps(working->z + i), gz));
  }
  AddPassScalar(T, r, w, whole, n, offset, working);
}
#else
void AddPass(const Point3* T, const BlockComponents& r, float w, int n, BlockComponents& offset, BlockComponents* working) {
  AddPassScalar(T, r, w, 0, n, offset, working);
}
#endif

// The baseline build: one pass after another over each block.
void ApplyBlocks(std::span<const SingleTargetOffset> passes, int lo, int hi, Point3* offsets, Point3* working) {
  const Point3* R = passes.front().R;
  BlockComponents r, offset, work;
  BlockComponents* kept = working ? &work : nullptr;
  for (int start = lo; start < hi; start += kBlock) {
    const int n = std::min(kBlock, hi - start);
    r.Load(R + start, n);
    offset.Load(offsets + start, n);
    if (kept) work.Load(working + start, n);
    for (const SingleTargetOffset& pass : passes) AddPass(pass.T + start, r, pass.w, n, offset, kept);
    offset.Store(offsets + start, n);
    if (kept) work.Store(working + start, n);
  }
}

std::atomic<bool> forceBaseline{false};

}  // namespace

bool ObjectSpacePassesUseAvx2() { return ProcessorHasAvx2() && !forceBaseline.load(std::memory_order_relaxed); }

void ForceBaselineObjectSpacePasses(bool force) { forceBaseline.store(force, std::memory_order_relaxed); }

void ApplyObjectSpacePasses(std::span<const SingleTargetOffset> passes, int lo, int hi, Point3* offsets, Point3* working) {
  if (passes.empty()) return;
  // The wide build leaves the last few entries, fewer than a group, to the baseline.
  if (ObjectSpacePassesUseAvx2())
    lo = ApplyObjectSpacePassesAvx2(passes.data(), static_cast<int>(passes.size()), lo, hi, offsets, working);
  if (lo < hi) ApplyBlocks(passes, lo, hi, offsets, working);
}

void AddMovingOffsets(const Point3* offsets, int lo, int hi, Point3* points) {
  if (ObjectSpacePassesUseAvx2()) lo = AddMovingOffsetsAvx2(offsets, lo, hi, points);
  for (int k = lo; k < hi; ++k)
    if (LengthSquared(offsets[k]) != 0.0f) points[k] += offsets[k];
}
