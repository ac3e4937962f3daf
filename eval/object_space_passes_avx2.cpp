#include "eval/object_space_passes_avx2.h"

#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

static_assert(sizeof(Point3) == 3 * sizeof(float) && std::is_standard_layout_v<Point3>, "points are read as packed x y z floats");

// Only the functions of this region take AVX2: every header is included above, so the
// inline functions they define keep their baseline builds, and nothing here is shared with
// the rest of the program.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVANE_OBJECT_SPACE_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx,avx2")

namespace {

constexpr int kLanes = 8;

// Eight points, one register per component, point i in lane i.
struct Lanes {
  __m256 x, y, z;
};

// Points p[0..7], stored x0 y0 z0 x1 ... z7, into lanes: each component gathers its lanes
// from the three loads with two blends and puts them in order with one permute.
inline Lanes LoadPoints(const Point3* p) {
  const float* f = &p->x;
  const __m256 a = _mm256_loadu_ps(f), b = _mm256_loadu_ps(f + 8), c = _mm256_loadu_ps(f + 16);
  const __m256 x = _mm256_blend_ps(_mm256_blend_ps(a, b, 0b10010010), c, 0b00100100);
  const __m256 y = _mm256_blend_ps(_mm256_blend_ps(a, b, 0b00100100), c, 0b01001001);
  const __m256 z = _mm256_blend_ps(_mm256_blend_ps(a, b, 0b01001001), c, 0b10010010);
  return {_mm256_permutevar8x32_ps(x, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)),
          _mm256_permutevar8x32_ps(y, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6)),
          _mm256_permutevar8x32_ps(z, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7))};
}

// The inverse of LoadPoints.
inline void StorePoints(Point3* p, const Lanes& l) {
  float* f = &p->x;
  const __m256 x = _mm256_permutevar8x32_ps(l.x, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
  const __m256 y = _mm256_permutevar8x32_ps(l.y, _mm256_setr_epi32(5, 0, 3, 6, 1, 4, 7, 2));
  const __m256 z = _mm256_permutevar8x32_ps(l.z, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
  _mm256_storeu_ps(f, _mm256_blend_ps(_mm256_blend_ps(x, y, 0b10010010), z, 0b00100100));
  _mm256_storeu_ps(f + 8, _mm256_blend_ps(_mm256_blend_ps(x, y, 0b00100100), z, 0b01001001));
  _mm256_storeu_ps(f + 16, _mm256_blend_ps(_mm256_blend_ps(x, y, 0b01001001), z, 0b10010010));
}

// sum + g in the lanes that move, sum as it was in the others (adding +0 would not leave a
// -0 sum as it is).
inline void AddWhere(__m256 moves, Lanes& sum, __m256 gx, __m256 gy, __m256 gz) {
  sum.x = _mm256_blendv_ps(sum.x, _mm256_add_ps(sum.x, gx), moves);
  sum.y = _mm256_blendv_ps(sum.y, _mm256_add_ps(sum.y, gy), moves);
  sum.z = _mm256_blendv_ps(sum.z, _mm256_add_ps(sum.z, gz), moves);
}

// Eight entries from k through every pass, in pass order: per lane the operations of
// SingleTargetOffset::Apply with weight factor 1, so each lane rounds as the scalar code does.
template <bool kWorking>
void ApplyGroup(const SingleTargetOffset* passes, int count, const Point3* R, int k, Point3* offsets, Point3* working) {
  const Lanes r = LoadPoints(R + k);
  Lanes offset = LoadPoints(offsets + k);
  Lanes work{};
  if constexpr (kWorking) work = LoadPoints(working + k);
  const __m256 zero = _mm256_setzero_ps();
  for (int i = 0; i < count; ++i) {
    const SingleTargetOffset& pass = passes[i];
    const Lanes t = LoadPoints(pass.T + k);
    const __m256 dx = _mm256_sub_ps(t.x, r.x), dy = _mm256_sub_ps(t.y, r.y), dz = _mm256_sub_ps(t.z, r.z);
    const __m256 lengthSquared =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz));
    // Not equal, or unordered: a NaN length moves, as `!= 0.0f` does.
    const __m256 moves = _mm256_cmp_ps(lengthSquared, zero, _CMP_NEQ_UQ);
    const __m256 w = _mm256_set1_ps(pass.w);
    const __m256 gx = _mm256_mul_ps(dx, w), gy = _mm256_mul_ps(dy, w), gz = _mm256_mul_ps(dz, w);
    AddWhere(moves, offset, gx, gy, gz);
    if constexpr (kWorking) AddWhere(moves, work, gx, gy, gz);
  }
  StorePoints(offsets + k, offset);
  if constexpr (kWorking) StorePoints(working + k, work);
}

template <bool kWorking>
int ApplyGroups(const SingleTargetOffset* passes, int count, int lo, int hi, Point3* offsets, Point3* working) {
  const Point3* R = passes[0].R;
  int k = lo;
  for (; hi - k >= kLanes; k += kLanes) ApplyGroup<kWorking>(passes, count, R, k, offsets, working);
  return k;
}

}  // namespace

int AddMovingOffsetsAvx2(const Point3* offsets, int lo, int hi, Point3* points) {
  const __m256 zero = _mm256_setzero_ps();
  int k = lo;
  for (; hi - k >= kLanes; k += kLanes) {
    const Lanes d = LoadPoints(offsets + k);
    const __m256 lengthSquared =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(d.x, d.x), _mm256_mul_ps(d.y, d.y)), _mm256_mul_ps(d.z, d.z));
    Lanes p = LoadPoints(points + k);
    AddWhere(_mm256_cmp_ps(lengthSquared, zero, _CMP_NEQ_UQ), p, d.x, d.y, d.z);
    StorePoints(points + k, p);
  }
  return k;
}

int ApplyObjectSpacePassesAvx2(const SingleTargetOffset* passes, int count, int lo, int hi, Point3* offsets, Point3* working) {
  if (count == 0) return hi;
  if (working) return ApplyGroups<true>(passes, count, lo, hi, offsets, working);
  return ApplyGroups<false>(passes, count, lo, hi, offsets, nullptr);
}

#pragma GCC pop_options
#endif

bool ProcessorHasAvx2() {
#ifdef KELVANE_OBJECT_SPACE_AVX2
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
#else
  return false;
#endif
}

#ifndef KELVANE_OBJECT_SPACE_AVX2
int ApplyObjectSpacePassesAvx2(const SingleTargetOffset*, int, int lo, int, Point3*, Point3*) { return lo; }
int AddMovingOffsetsAvx2(const Point3*, int lo, int, Point3*) { return lo; }
#endif
