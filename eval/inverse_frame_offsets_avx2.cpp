#include "eval/inverse_frame_offsets_avx2.h"

#include <cstddef>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

static_assert(std::is_standard_layout_v<Matrix3> && offsetof(Matrix3, m) == 0 && sizeof(Matrix3) == 13 * sizeof(float),
              "frames are read as twelve floats and a flags word");
static_assert(sizeof(Point3) == 3 * sizeof(float) && std::is_standard_layout_v<Point3>, "points are read as packed x y z floats");

// Only the functions of this region take AVX2 (no FMA: every product rounds on its own, as in
// the scalar build); every header is included above, so their inline functions keep their
// baseline builds.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("avx,avx2")

namespace {

constexpr int kLanes = 4;
constexpr int kFrameFloats = sizeof(Matrix3) / sizeof(float);

// Entry (i, j) of four consecutive frames, frame l in lane l.
inline __m128 LoadEntry(const Matrix3* frames, int i, int j) {
  const __m128i stride = _mm_setr_epi32(0, kFrameFloats, 2 * kFrameFloats, 3 * kFrameFloats);
  return _mm_i32gather_ps(&frames->m[i][j], stride, 4);
}

inline __m256d Widen(const Matrix3* frames, int i, int j) { return _mm256_cvtps_pd(LoadEntry(frames, i, j)); }

inline __m256d Mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256d Sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256d Add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }

// Lanes where |x| < infinity (false for NaN).
inline __m256d Finite(__m256d x) {
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
  return _mm256_cmp_pd(magnitude, _mm256_set1_pd(__builtin_inf()), _CMP_LT_OQ);
}
inline __m128 Finite(__m128 x) {
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
  return _mm_cmp_ps(magnitude, _mm_set1_ps(__builtin_inff()), _CMP_LT_OQ);
}

// The inverted frames in float, with the lanes that Inverse turns into the identity already
// holding it.
struct InvertedFrames {
  __m128 m[4][3];
};

// Inverse of four frames at once: per lane the double operations of Inverse in its order.
inline InvertedFrames Invert(const Matrix3* frames) {
  const __m256d m00 = Widen(frames, 0, 0), m01 = Widen(frames, 0, 1), m02 = Widen(frames, 0, 2);
  const __m256d m10 = Widen(frames, 1, 0), m11 = Widen(frames, 1, 1), m12 = Widen(frames, 1, 2);
  const __m256d m20 = Widen(frames, 2, 0), m21 = Widen(frames, 2, 1), m22 = Widen(frames, 2, 2);
  const __m256d c00 = Sub(Mul(m11, m22), Mul(m12, m21));
  const __m256d c01 = Sub(Mul(m02, m21), Mul(m01, m22));
  const __m256d c02 = Sub(Mul(m01, m12), Mul(m02, m11));
  const __m256d det = Add(Add(Mul(m00, c00), Mul(m10, c01)), Mul(m20, c02));
  const __m256d singular = _mm256_or_pd(_mm256_cmp_pd(det, _mm256_setzero_pd(), _CMP_EQ_OQ),
                                        _mm256_xor_pd(Finite(det), _mm256_castsi256_pd(_mm256_set1_epi64x(-1))));
  const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), det);
  const __m256d r[3][3] = {{Mul(c00, inv), Mul(c01, inv), Mul(c02, inv)},
                           {Mul(Sub(Mul(m12, m20), Mul(m10, m22)), inv), Mul(Sub(Mul(m00, m22), Mul(m02, m20)), inv),
                            Mul(Sub(Mul(m02, m10), Mul(m00, m12)), inv)},
                           {Mul(Sub(Mul(m10, m21), Mul(m11, m20)), inv), Mul(Sub(Mul(m01, m20), Mul(m00, m21)), inv),
                            Mul(Sub(Mul(m00, m11), Mul(m01, m10)), inv)}};
  InvertedFrames out;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.m[i][j] = _mm256_cvtpd_ps(r[i][j]);
  const __m256d tx = Widen(frames, 3, 0), ty = Widen(frames, 3, 1), tz = Widen(frames, 3, 2);
  for (int j = 0; j < 3; ++j) {
    const __m256d t = Add(Add(Mul(tx, r[0][j]), Mul(ty, r[1][j])), Mul(tz, r[2][j]));
    out.m[3][j] = _mm256_cvtpd_ps(_mm256_xor_pd(_mm256_set1_pd(-0.0), t));
  }
  __m128 finite = _mm_castsi128_ps(_mm_set1_epi32(-1));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) finite = _mm_and_ps(finite, Finite(out.m[i][j]));
  const int identityLanes = _mm256_movemask_pd(singular) | (_mm_movemask_ps(finite) ^ 0xF);
  if (identityLanes == 0) return out;
  const __m128i bits = _mm_setr_epi32(1, 2, 4, 8);
  const __m128 identity = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(identityLanes), bits), bits));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) out.m[i][j] = _mm_blendv_ps(out.m[i][j], _mm_set1_ps(i == j ? 1.0f : 0.0f), identity);
  return out;
}

// p * M per lane, with the float operations of Point3 * Matrix3 in its order.
inline __m128 Column(const __m128 p[3], const InvertedFrames& f, int j) {
  const __m128 sum =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(p[0], f.m[0][j]), _mm_mul_ps(p[1], f.m[1][j])), _mm_mul_ps(p[2], f.m[2][j]));
  return _mm_add_ps(sum, f.m[3][j]);
}

// How many entries ahead the loop asks for the frames and offsets it will read: the gathers
// do not set the processor's own prefetching going, and each group's first gather would
// otherwise wait for its lines to come from memory.
constexpr int kPrefetchEntries = 32;
constexpr int kCacheLineBytes = 64;

// Asks for the lines of entries [k, k + kLanes) of both tables.
inline void PrefetchGroup(const Point3* offsets, const Matrix3* frames, int k) {
  const char* frameBytes = reinterpret_cast<const char*>(frames + k);
  for (int line = 0; line < static_cast<int>(kLanes * sizeof(Matrix3)); line += kCacheLineBytes)
    _mm_prefetch(frameBytes + line, _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(offsets + k), _MM_HINT_T0);
}

}  // namespace

int CarryThroughInverseFramesAvx2(const Point3* offsets, const Matrix3* frames, int count, Point3* carried) {
  const __m128i pointStride = _mm_setr_epi32(0, 3, 6, 9);
  int k = 0;
  for (; count - k >= kLanes; k += kLanes) {
    if (k + kPrefetchEntries + kLanes <= count) PrefetchGroup(offsets, frames, k + kPrefetchEntries);
    const InvertedFrames f = Invert(frames + k);
    const float* d = &offsets[k].x;
    const __m128 p[3] = {_mm_i32gather_ps(d, pointStride, 4), _mm_i32gather_ps(d + 1, pointStride, 4),
                         _mm_i32gather_ps(d + 2, pointStride, 4)};
    alignas(16) float out[3][kLanes];
    for (int j = 0; j < 3; ++j) _mm_store_ps(out[j], Column(p, f, j));
    for (int l = 0; l < kLanes; ++l) carried[k + l] = {out[0][l], out[1][l], out[2][l]};
  }
  return k;
}

#pragma GCC pop_options
#else
int CarryThroughInverseFramesAvx2(const Point3*, const Matrix3*, int, Point3*) { return 0; }
#endif
