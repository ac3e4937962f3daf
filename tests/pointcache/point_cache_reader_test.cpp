/*
 * Checks point-cache reading along two routes that must agree: samples preloaded into a shared
 * buffer, and single points read through an open file handle. A position from 0 to 1 is scaled by
 * the sample count minus one, then split into a segment index and a fraction for blending.
 * Expected values come from the formula behind the written points or from reference curves
 * computed here. The later tests cover the file side: header reads, handle lifetime, truncated or
 * corrupt input, and what each failure leaves in the target.
 */
#include "pointcache/point_cache_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "pc2_test_files.h"
#include "pointcache/pc2_format.h"

// gtest finds this by argument-dependent lookup, which would not see it inside the unnamed
// namespace below.
static void PrintTo(const Point3& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.z << ")"; }

namespace {

using fixtures::PC2FileLayout;
using fixtures::SamplePoint;
using fixtures::SetPC2File;
using fixtures::TempFolder;
using fixtures::ValidLayout;

// Two plain numbers follow the four named types, so the checks that loop over this array also
// cover type values passed in unnamed.
const int kAllTypes[] = {kPC2Linear, kPC2Hermite, kPC2Bezier, kPC2Cubic, 4, -1};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Allows a few units in the last place per component, since the reference curves may round in
// another order than the reader. Tests that use EXPECT_EQ on points demand equal values.
void ExpectFloatEq(const Point3& got, const Point3& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

// A folder holding one cache, and a target pointing at it with its header read.
struct CacheFile {
  // Declared before target and therefore destroyed after it, so the file's folder outlasts the
  // target that points into it.
  TempFolder folder;
  vLocalMeshData target;
  // With preload off, just the header is read and the samples stay on disk. The checks are EXPECT
  // because gtest's ASSERT macros return from the function and cannot be used in a constructor.
  explicit CacheFile(const PC2FileLayout& layout, bool preload = true) {
    SetPC2File(target, folder.Write("cache.pc2", fixtures::EncodePC2Bytes(layout)));
    if (preload) EXPECT_EQ(PreloadPC2(target), 1);
    else EXPECT_EQ(ReadPC2Header(target), layout.numPoints);
  }
  // Opens and closes around each point, so no handle is left open between calls and a file
  // rewritten in between is read afresh.
  Point3 FromFile(float position, int vertex) {
    EXPECT_EQ(OpenPC2(target), 1);
    const Point3 p = SamplePC2File(target, position, vertex);
    ClosePC2(target);
    return p;
  }
};

TEST(PointCacheSamplingTest, PositionZeroAndOneGiveFirstAndLastSampleExactlyForEveryType) {
  // One sample makes first and last the same point. Two and three leave no segment with a
  // neighbour on both sides, while four and six do.
  for (int samples : {1, 2, 3, 4, 6}) {
    CacheFile cache(ValidLayout(3, samples));
    for (int type : kAllTypes) {
      for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE("samples " + std::to_string(samples) + " type " + std::to_string(type));
        EXPECT_EQ(SamplePC2Preloaded(cache.target, 0.0f, v, type), SamplePoint(0, v));
        EXPECT_EQ(SamplePC2Preloaded(cache.target, 1.0f, v, type), SamplePoint(samples - 1, v));
      }
    }
    EXPECT_EQ(cache.FromFile(0.0f, 2), SamplePoint(0, 2));
    EXPECT_EQ(cache.FromFile(1.0f, 2), SamplePoint(samples - 1, 2));
  }
}

TEST(PointCacheSamplingTest, PositionOnASampleGivesThatSampleExactlyInLinearAndPerSampleModes) {
  CacheFile cache(ValidLayout(2, 5));  // (S - 1)·x = 4x is exact at quarters
  for (int k = 0; k < 5; ++k) {
    // For k = 3, x = 0.75 and s = 3 with a fraction of 0, so no part of the next sample may leak
    // in.
    const float x = static_cast<float>(k) * 0.25f;
    EXPECT_EQ(SamplePC2Preloaded(cache.target, x, 1, kPC2Linear), SamplePoint(k, 1)) << k;
    EXPECT_EQ(cache.FromFile(x, 1), SamplePoint(k, 1)) << k;
  }
}

TEST(PointCacheSamplingTest, LinearAndPerSampleReadingAgreeBetweenSamples) {
  CacheFile cache(ValidLayout(4, 7));
  for (float x : {0.01f, 0.2f, 0.37f, 0.5f, 0.83f, 0.999f}) {
    for (int v = 0; v < 4; ++v) {
      // Seven samples give six segments. For x = 0.37, s is about 2.22, so samples 2 and 3 are
      // blended with u near 0.22. Even x = 0.999 gives f = 5, which keeps f + 1 on the last
      // sample.
      const float s = 6.0f * x;
      const int f = static_cast<int>(std::floor(s));
      const float u = s - static_cast<float>(f);
      // The comparison is for equality, so this keeps the two-weight form a·(1 - u) + b·u; a + (b
      // - a)·u could round differently.
      const Point3 want = SamplePoint(f, v) * (1.0f - u) + SamplePoint(f + 1, v) * u;
      EXPECT_EQ(SamplePC2Preloaded(cache.target, x, v, kPC2Linear), want) << x;
      EXPECT_EQ(cache.FromFile(x, v), want) << x;
    }
  }
}

// Three samples that are not on a line, so every handle and tangent rule shows.
PC2FileLayout Bent() {
  PC2FileLayout layout;
  layout.numPoints = 1;
  layout.numSamples = 3;
  // The path turns a right angle with both segments of length 1. The direction from first to last
  // sample is about (0.707, 0.707, 0), which matches neither segment.
  layout.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
  return layout;
}

// Plain Bernstein form. At u = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
Point3 CubicBezierReference(Point3 a, Point3 c1, Point3 c2, Point3 b, float u) {
  const float v = 1.0f - u;
  return a * (v * v * v) + c1 * (3.0f * v * v * u) + c2 * (3.0f * v * u * u) + b * (u * u * u);
}

// An end section with one quadratic handle q raised to cubic by `raise`.
Point3 EndSectionBezier(Point3 a, Point3 b, Point3 q, float raise, float u) {
  // A raise of exactly 2/3 turns a quadratic curve into the same curve written as a cubic. Any
  // other factor moves the handles and changes the shape slightly.
  return CubicBezierReference(a, a + (q - a) * raise, b + (q - b) * raise, b, u);
}

TEST(PointCacheSamplingTest, BezierUsesTheQuadraticHandleOnTheFirstAndLastSegment) {
  CacheFile cache(Bent());
  // The layout has a single vertex, so the buffer index equals the sample number.
  const Point3 p0 = cache.target.pc2Samples->at(0), p1 = cache.target.pc2Samples->at(1), p2 = cache.target.pc2Samples->at(2);
  const Point3 dir = Normalize(p2 - p0);

  // 0.25: s = 0.5, F = 0, the first segment with Q = P(1) - normalize(P(2) - P(0))·L·0.5.
  const float l0 = Length(p0 - p1);
  // Here Q is about (0.646, -0.354, 0): half a segment length back from P(1), against the overall
  // direction.
  const Point3 q0 = p1 - dir * l0 * 0.5f;
  const Point3 first = SamplePC2Preloaded(cache.target, 0.25f, 0, kPC2Bezier);
  ExpectFloatEq(first, EndSectionBezier(p0, p1, q0, 0.666f, 0.5f));
  // Pins the factor to 0.666. At u = 0.5 the curve raised by 2/3 lies about 1.9e-4 away, so the
  // tolerance of 1e-4 tells them apart; replacing the constant with 2/3 fails here.
  EXPECT_GT(Length(first - EndSectionBezier(p0, p1, q0, 2.0f / 3.0f, 0.5f)), 1e-4f);

  // 0.75: s = 1.5, F = G - 1, the last segment with Q = P(1) + normalize(P(2) - P(0))·L·0.5.
  const float l1 = Length(p1 - p2);
  const Point3 q1 = p1 + dir * l1 * 0.5f;
  const Point3 last = SamplePC2Preloaded(cache.target, 0.75f, 0, kPC2Bezier);
  ExpectFloatEq(last, EndSectionBezier(p1, p2, q1, 0.666f, 0.5f));
  // The last segment mirrors the first, so the gap between the two factors is again about 1.9e-4.
  EXPECT_GT(Length(last - EndSectionBezier(p1, p2, q1, 2.0f / 3.0f, 0.5f)), 1e-4f);
}

TEST(PointCacheSamplingTest, HermiteInTheMiddleIsCatmullRomThroughTheFourNeighbours) {
  CacheFile cache(ValidLayout(2, 6));
  const float x = 0.5f;  // s = 2.5: F = 2, neighbours P(1)..P(4)
  const float u = 0.5f;
  const Point3 y0 = SamplePoint(1, 1), y1 = SamplePoint(2, 1), y2 = SamplePoint(3, 1), y3 = SamplePoint(4, 1);
  // Each tangent is half the difference of the samples on either side of its end point. With u =
  // 0.5 the weights of y1, m0, m1 and y2 are 0.5, 0.125, -0.125 and 0.5.
  const Point3 m0 = (y2 - y0) * 0.5f, m1 = (y3 - y1) * 0.5f;
  const Point3 want = y1 * (2 * u * u * u - 3 * u * u + 1) + m0 * (u * u * u - 2 * u * u + u) + m1 * (u * u * u - u * u) +
                      y2 * (3 * u * u - 2 * u * u * u);
  ExpectFloatEq(SamplePC2Preloaded(cache.target, x, 1, kPC2Hermite), want);
}

TEST(PointCacheSamplingTest, CubicOnTheFirstSegmentReflectsTheSecondSample) {
  CacheFile cache(Bent());
  const Point3 a = cache.target.pc2Samples->at(0), b = cache.target.pc2Samples->at(1);
  // No sample precedes the first, so one is made by mirroring b through a: with a = (0, 0, 0) and
  // b = (1, 0, 0) it is (-1, 0, 0).
  const Point3 earlier = a * 2.0f - b;
  const Point3 t0 = Normalize(b - earlier) * Length(a - b);
  // The end tangent is measured from the point half a start tangent beyond a. Here t0 = (1, 0, 0),
  // so t1 = (0.5, 0, 0).
  const Point3 t1 = b - (a + t0 * 0.5f);
  const float u = 0.5f;
  // Hermite form in powers of u. The numbers give x = 0.5 + 0.5·0.25 - 0.5·0.125 = 0.5625, with y
  // and z at 0, because the third sample does not enter this segment.
  const Point3 want = a + t0 * u + ((b - a) * 3.0f - t0 * 2.0f - t1) * (u * u) + ((a - b) * 2.0f + t0 + t1) * (u * u * u);
  ExpectFloatEq(SamplePC2Preloaded(cache.target, 0.25f, 0, kPC2Cubic), want);
}

TEST(PointCacheSamplingTest, TooFewSamplesFallBackToLinear) {
  CacheFile two(ValidLayout(2, 2));
  for (float x : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
    const Point3 linear = SamplePC2Preloaded(two.target, x, 1, kPC2Linear);
    EXPECT_EQ(SamplePC2Preloaded(two.target, x, 1, kPC2Hermite), linear) << x;
    EXPECT_EQ(SamplePC2Preloaded(two.target, x, 1, kPC2Bezier), linear) << x;
    // Cubic is held to finite results here, not to equality with linear.
    EXPECT_TRUE(IsFinite(SamplePC2Preloaded(two.target, x, 1, kPC2Cubic))) << x;
  }
  CacheFile one(ValidLayout(2, 1));
  // A single sample leaves no segment, so every position and type must return it unchanged.
  for (int type : kAllTypes)
    for (float x : {0.0f, 0.4f, 1.0f}) EXPECT_EQ(SamplePC2Preloaded(one.target, x, 1, type), SamplePoint(0, 1));
  EXPECT_EQ(one.FromFile(0.4f, 1), SamplePoint(0, 1));
}

TEST(PointCacheSamplingTest, CoincidentSamplesGiveFiniteResults) {
  PC2FileLayout layout;
  layout.numPoints = 1;
  layout.numSamples = 5;
  // Repeats make zero-length directions in every window: equal neighbours, a still start.
  layout.points = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {4, 2, 3}, {4, 2, 3}};
  CacheFile cache(layout);
  for (int type : kAllTypes) {
    for (int i = 0; i <= 40; ++i) {
      // Four segments over 41 positions step by a tenth of a segment, so each sample and the
      // points around it are visited.
      const float x = static_cast<float>(i) / 40.0f;
      EXPECT_TRUE(IsFinite(SamplePC2Preloaded(cache.target, x, 0, type))) << type << " " << x;
    }
    // Inside a run of equal samples nothing moves.
    EXPECT_EQ(SamplePC2Preloaded(cache.target, 0.125f, 0, type), Point3(1, 2, 3)) << type;
  }
}

TEST(PointCacheSamplingTest, HugeCoordinatesNeverOverflowToNonFiniteResults) {
  const float big = std::numeric_limits<float>::max();
  PC2FileLayout layout;
  layout.numPoints = 1;
  layout.numSamples = 4;
  // In x the sign flips at every sample, so a plain float difference of neighbours is already
  // twice the largest float, which is infinite. Tangents and lengths built on such a difference
  // would carry infinity or NaN into the result.
  layout.points = {{big, -big, big}, {-big, big, -big}, {big, big, -big}, {-big, -big, big}};
  CacheFile cache(layout);
  for (int type : kAllTypes)
    for (float x : {0.1f, 0.2f, 0.5f, 0.7f, 0.95f})
      EXPECT_TRUE(IsFinite(SamplePC2Preloaded(cache.target, x, 0, type))) << type << " " << x;
  EXPECT_TRUE(IsFinite(cache.FromFile(0.5f, 0)));
}

TEST(PointCacheSamplingTest, PositionsOutsideTheUnitRangeClampAndNaNCountsAsZero) {
  CacheFile cache(ValidLayout(2, 4));
  const struct {
    float x;
    // The sample the position must land on: 0 below the range and for NaN, 3 above it, the last of
    // four.
    int sample;
  } rows[] = {{-0.5f, 0}, {-kInf, 0}, {kNaN, 0}, {1.5f, 3}, {kInf, 3}};
  for (const auto& row : rows) {
    for (int type : kAllTypes) EXPECT_EQ(SamplePC2Preloaded(cache.target, row.x, 1, type), SamplePoint(row.sample, 1)) << row.x;
    EXPECT_EQ(cache.FromFile(row.x, 1), SamplePoint(row.sample, 1)) << row.x;
  }
}

TEST(PointCacheSamplingTest, SampleRateDoesNotChangeWhichBytesAreRead) {
  for (float rate : {0.0f, 2.0f, kNaN, kInf}) {
    // The two files differ only in the header's rate field. Equal results show that position
    // selects samples by their count, not by the rate, even when that is zero, NaN or infinite.
    CacheFile half(ValidLayout(3, 5, 0.5f));
    CacheFile other(ValidLayout(3, 5, rate));
    for (float x : {0.0f, 0.1f, 0.33f, 0.5f, 0.8f, 1.0f}) {
      for (int type : kAllTypes)
        EXPECT_EQ(SamplePC2Preloaded(half.target, x, 2, type), SamplePC2Preloaded(other.target, x, 2, type)) << rate << " " << x;
      EXPECT_EQ(half.FromFile(x, 2), other.FromFile(x, 2)) << rate << " " << x;
    }
  }
}

TEST(PointCacheSamplingTest, OutOfRangeVertexClosedHandleAndMissingBufferGiveZero) {
  CacheFile cache(ValidLayout(3, 3));
  // At 0.5 the sample is 1, so vertex 3 would give index 1·3 + 3 = 6 and vertex -1 index 2. Both
  // lie inside the nine-point buffer, so the vertex itself has to be checked, not just the final
  // index. INT_MAX would overflow an int index.
  for (int v : {3, -1, INT_MAX, INT_MIN}) {
    EXPECT_EQ(SamplePC2Preloaded(cache.target, 0.5f, v, kPC2Bezier), Point3()) << v;
    EXPECT_EQ(cache.FromFile(0.5f, v), Point3()) << v;
  }
  // FromFile closed the handle in the loop above, and sampling does not reopen it.
  EXPECT_EQ(SamplePC2File(cache.target, 0.5f, 1), Point3());  // handle closed

  // Counts that claim more than the buffer holds (a buffer adopted from another target).
  cache.target.pc2NumSamples = 4;
  EXPECT_EQ(SamplePC2Preloaded(cache.target, 1.0f, 0, kPC2Linear), Point3());
  cache.target.pc2NumSamples = 3;

  // Dropping the buffer leaves a null pointer, and sampling must accept that even though a preload
  // succeeded earlier.
  ReleasePC2Samples(cache.target);
  EXPECT_EQ(cache.target.pc2Samples, nullptr);
  EXPECT_EQ(SamplePC2Preloaded(cache.target, 0.5f, 1, kPC2Linear), Point3());
}

TEST(PointCacheSamplingTest, SharedBufferSurvivesWhenOneTargetReleasesIt) {
  CacheFile cache(ValidLayout(2, 3));
  vLocalMeshData adopter;
  // Copying the shared pointer makes both targets owners of one buffer. The point and sample
  // counts are not part of it and have to be set separately.
  adopter.pc2Samples = cache.target.pc2Samples;
  adopter.pc2NumPoints = 2;
  adopter.pc2NumSamples = 3;
  ++adopter.pc2ShareCount;
  ++cache.target.pc2ShareCount;

  // Gives up this target's reference alone; the six points live on through the adopter.
  ReleasePC2Samples(cache.target);
  ASSERT_NE(adopter.pc2Samples, nullptr);
  EXPECT_EQ(adopter.pc2Samples->size(), 6u);
  EXPECT_EQ(SamplePC2Preloaded(adopter, 1.0f, 1, kPC2Hermite), SamplePoint(2, 1));
  EXPECT_EQ(cache.target.pc2ShareCount, 1);  // the share bookkeeping belongs to the caller
}

TEST(PointCacheFileTest, HeaderIsReadAgainAfterItsFieldsWereZeroed) {
  TempFolder folder;
  PC2FileLayout layout = ValidLayout(4, 3, 0.5f);
  layout.startFrame = 12.5f;
  vLocalMeshData target;
  SetPC2File(target, folder.Write("a.pc2", fixtures::EncodePC2Bytes(layout)));
  // The second round starts from zeroed fields, so it passes only if the values come from the file
  // again. Each round also checks that a header read loads no samples and leaves no handle open.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ReadPC2Header(target), 4);
    EXPECT_EQ(target.pc2NumPoints, 4);
    EXPECT_EQ(target.pc2StartFrame, 12.5f);
    EXPECT_EQ(target.pc2SampleRate, 0.5f);  // the file's value: only preloading sets 1.0
    EXPECT_EQ(target.pc2NumSamples, 3);
    EXPECT_EQ(target.pc2Samples, nullptr);
    EXPECT_EQ(target.pc2File, nullptr);
    target.pc2NumPoints = 0;
    target.pc2StartFrame = 0.0f;
    target.pc2SampleRate = 0.0f;
    target.pc2NumSamples = 0;
  }
  // Preloading replaces the file's rate of 0.5 with 1.0 but keeps its start frame.
  EXPECT_EQ(PreloadPC2(target), 1);
  EXPECT_EQ(target.pc2SampleRate, 1.0f);
  EXPECT_EQ(target.pc2StartFrame, 12.5f);
  ASSERT_NE(target.pc2Samples, nullptr);
  EXPECT_EQ(*target.pc2Samples, fixtures::SamplePoints(4, 3));
  EXPECT_EQ(target.pc2File, nullptr);
}

TEST(PointCacheFileTest, MissingFileFailsAllThreeOpenersAndReleasesTheSamples) {
  TempFolder folder;
  for (const std::filesystem::path& missing : {folder.Path("none.pc2"), std::filesystem::path()}) {
    vLocalMeshData target;
    SetPC2File(target, missing);
    target.pc2NumPoints = 7;
    target.pc2NumSamples = 2;
    // Fourteen points match the 7 by 2 counts set above. The failed header read must drop this
    // buffer yet leave the point count at 7.
    target.pc2Samples = std::make_shared<std::vector<Point3>>(14);
    EXPECT_EQ(ReadPC2Header(target), -1);
    EXPECT_EQ(target.pc2Samples, nullptr);
    EXPECT_EQ(target.pc2NumPoints, 7);

    // Filled again because the header read has just released it; otherwise the null check after
    // the preload would prove nothing.
    target.pc2Samples = std::make_shared<std::vector<Point3>>(14);
    EXPECT_EQ(PreloadPC2(target), -1);
    EXPECT_EQ(target.pc2Samples, nullptr);

    EXPECT_EQ(OpenPC2(target), -1);
    EXPECT_EQ(target.pc2File, nullptr);
    // Closing after a failed open must be harmless, as there is no handle.
    ClosePC2(target);
  }
}

TEST(PointCacheFileTest, OpenKeepsOneHandleAndCloseClearsIt) {
  CacheFile cache(ValidLayout(1, 2), false);
  ASSERT_EQ(OpenPC2(cache.target), 1);
  std::FILE* handle = cache.target.pc2File;
  // Opening twice reports success but keeps the first handle. A second fopen would overwrite the
  // pointer and leak the earlier file.
  EXPECT_EQ(OpenPC2(cache.target), 1);
  EXPECT_EQ(cache.target.pc2File, handle);
  ClosePC2(cache.target);
  EXPECT_EQ(cache.target.pc2File, nullptr);
  // A repeated close finds a null handle and must leave it so.
  ClosePC2(cache.target);
  EXPECT_EQ(cache.target.pc2File, nullptr);
}

TEST(PointCacheFileTest, PerSampleReadingOfAFileCutShortAfterItsHeaderWasReadGivesZeroForMissingSamples) {
  CacheFile cache(ValidLayout(2, 3), false);
  std::vector<uint8_t> bytes = fixtures::EncodePC2Bytes(ValidLayout(2, 3));
  // Five whole points remain: both vertices of samples 0 and 1, then vertex 0 of sample 2. Seven
  // bytes of the next point follow, too few for its three floats.
  bytes.resize(kPC2HeaderBytes + 5 * kPC2PointBytes + 7);  // vertex 1 of sample 2 is cut
  // Replaces the file after the header was read, so the target still believes in three complete
  // samples.
  cache.folder.Write("cache.pc2", bytes);
  EXPECT_EQ(cache.FromFile(1.0f, 0), SamplePoint(2, 0));
  EXPECT_EQ(cache.FromFile(1.0f, 1), Point3());
  // 0.75 · 2 = 1.5, so sample 1 and the missing sample 2 weigh half each.
  EXPECT_EQ(cache.FromFile(0.75f, 1), SamplePoint(1, 1) * 0.5f);  // lerp with a (0, 0, 0) sample
}

// Takes the layout by value and returns the changed copy, so calls can be nested to replace
// several points.
PC2FileLayout WithPoint(PC2FileLayout layout, int index, Point3 p) {
  layout.points[static_cast<size_t>(index)] = p;
  return layout;
}

TEST(PointCacheFileTest, NonFinitePointsReadAsZeroInBothModes) {
  // With two vertices per sample, index 3 is vertex 1 of sample 1 and index 4 is vertex 0 of
  // sample 2. One bad component clears the whole point, including the finite 1 and 2 beside the
  // NaN.
  CacheFile cache(WithPoint(WithPoint(ValidLayout(2, 3), 3, {1.0f, kNaN, 2.0f}), 4, {kInf, 0.0f, 0.0f}));
  EXPECT_EQ(SamplePC2Preloaded(cache.target, 0.5f, 1, kPC2Linear), Point3());
  EXPECT_EQ(SamplePC2Preloaded(cache.target, 1.0f, 0, kPC2Linear), Point3());
  // The other vertex of the same sample keeps its value, so clearing works per point.
  EXPECT_EQ(SamplePC2Preloaded(cache.target, 0.5f, 0, kPC2Linear), SamplePoint(1, 0));
  EXPECT_EQ(cache.FromFile(0.5f, 1), Point3());
  EXPECT_EQ(cache.FromFile(1.0f, 0), Point3());
  for (int type : kAllTypes)
    for (float x : {0.2f, 0.5f, 0.7f}) EXPECT_TRUE(IsFinite(SamplePC2Preloaded(cache.target, x, 1, type)));
}

struct CorruptRow {
  std::string name;
  std::vector<uint8_t> bytes;
  PC2LayoutError error;  // kNone: a usable cache
};

std::vector<uint8_t> Encoded(const PC2FileLayout& layout) { return fixtures::EncodePC2Bytes(layout); }

// The block always holds one point, whatever counts the header claims.
PC2FileLayout Counts(int32_t n, int32_t s) {
  PC2FileLayout layout = ValidLayout(1, 1);
  layout.numPoints = n;
  layout.numSamples = s;
  return layout;
}

std::vector<CorruptRow> CorruptRows() {
  const std::vector<uint8_t> valid = Encoded(ValidLayout(3, 2));
  // 103 of the 104 bytes that 3 points by 2 samples need.
  const std::vector<uint8_t> oneShort(valid.begin(), valid.end() - 1);
  std::vector<uint8_t> trailing = valid;
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
  PC2FileLayout wrongSignature = ValidLayout(3, 2);
  wrongSignature.signature = "NOTACACHE";
  // Neither signature nor version decides whether a file is usable, so this row is expected to
  // load.
  wrongSignature.version = -77;
  PC2FileLayout nanRate = ValidLayout(3, 2, kNaN);
  nanRate.startFrame = -kInf;
  // The large counts are chosen to wrap. 0x15555556 · 12 is 2^32 + 8, so a 32-bit product would
  // ask for 8 bytes and pass against the 12 present. INT_MAX · INT_MAX · 12 exceeds even 64 bits,
  // so the size check has to avoid the plain product.
  return {
      {"empty", {}, PC2LayoutError::kShortHeader},
      {"header cut at 31 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 31), PC2LayoutError::kShortHeader},
      {"header and no block", std::vector<uint8_t>(valid.begin(), valid.begin() + 32), PC2LayoutError::kTruncated},
      {"zero points", Encoded(Counts(0, 1)), PC2LayoutError::kBadCount},
      {"negative points", Encoded(Counts(-3, 1)), PC2LayoutError::kBadCount},
      {"zero samples", Encoded(Counts(1, 0)), PC2LayoutError::kBadCount},
      {"negative samples", Encoded(Counts(1, -1)), PC2LayoutError::kBadCount},
      {"INT_MIN samples", Encoded(Counts(1, INT_MIN)), PC2LayoutError::kBadCount},
      {"points x 12 overflows 32 bits", Encoded(Counts(0x15555556, 1)), PC2LayoutError::kTruncated},
      {"points x samples overflows 32 bits", Encoded(Counts(65536, 65537)), PC2LayoutError::kTruncated},
      {"points x samples x 12 overflows 64 bits", Encoded(Counts(INT_MAX, INT_MAX)), PC2LayoutError::kTruncated},
      {"block one byte short", oneShort, PC2LayoutError::kTruncated},
      {"trailing bytes", trailing, PC2LayoutError::kNone},
      {"wrong signature and version", Encoded(wrongSignature), PC2LayoutError::kNone},
      {"NaN sample rate, infinite start frame", Encoded(nanRate), PC2LayoutError::kNone},
      {"zero sample rate", Encoded(ValidLayout(3, 2, 0.0f)), PC2LayoutError::kNone},
  };
}

TEST(PointCacheFileTest, CorruptFilesGiveTheirDefinedResults) {
  TempFolder folder;
  for (const CorruptRow& row : CorruptRows()) {
    SCOPED_TRACE(row.name);
    const bool usable = row.error == PC2LayoutError::kNone;
    PC2Contents parsed;
    // A marker value: a failed parse must leave its output untouched.
    parsed.header.numPoints = 99;
    EXPECT_EQ(ParsePC2(row.bytes, parsed), row.error);
    if (!usable) {
      EXPECT_EQ(parsed.header.numPoints, 99);
    }

    vLocalMeshData target;
    SetPC2File(target, folder.Write("corrupt.pc2", row.bytes));
    // An unusable file reads as a header of zero points, which no mesh's count matches.
    target.pc2NumPoints = 5;
    // Every usable row describes 3 points by 2 samples. An unusable file gives 0 here, unlike a
    // missing one, which gives -1 and keeps the old count.
    EXPECT_EQ(ReadPC2Header(target), usable ? 3 : 0);
    EXPECT_EQ(target.pc2NumPoints, usable ? 3 : 0);
    EXPECT_EQ(target.pc2NumSamples, usable ? 2 : 0);

    // A failed preload leaves the target as it was.
    const PC2SampleBuffer before = std::make_shared<std::vector<Point3>>(4, Point3(9, 9, 9));
    target.pc2Samples = before;
    target.pc2NumPoints = 2;
    target.pc2NumSamples = 2;
    target.pc2SampleRate = 7.0f;
    if (usable) {
      // Starts from null, so the buffer found afterwards must come from this preload.
      target.pc2Samples.reset();
      EXPECT_EQ(PreloadPC2(target), 1);
      ASSERT_NE(target.pc2Samples, nullptr);
      EXPECT_EQ(*target.pc2Samples, parsed.samples);
      EXPECT_EQ(*target.pc2Samples, fixtures::SamplePoints(3, 2));
      EXPECT_EQ(target.pc2SampleRate, 1.0f);
      EXPECT_EQ(target.pc2NumPoints, 3);
    } else {
      EXPECT_EQ(PreloadPC2(target), -1);
      // Compares pointers, so the very same buffer must still be held, not an equal copy. A
      // missing file differs: there the preload releases the old samples.
      EXPECT_EQ(target.pc2Samples, before);
      EXPECT_EQ(target.pc2NumPoints, 2);
      EXPECT_EQ(target.pc2NumSamples, 2);
      EXPECT_EQ(target.pc2SampleRate, 7.0f);
    }
  }
}

TEST(PointCacheFileTest, ADirectoryIsNotACache) {
  TempFolder folder;
  vLocalMeshData target;
  SetPC2File(target, folder.Path(""));
  const int header = ReadPC2Header(target);
  // Platforms differ: some let a directory be opened and fail at the first read, giving 0, while
  // others refuse the open, giving -1.
  EXPECT_TRUE(header == 0 || header == -1) << header;
  EXPECT_EQ(PreloadPC2(target), -1);
  EXPECT_EQ(target.pc2Samples, nullptr);
}

}  // namespace
