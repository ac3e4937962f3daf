#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "eval/progression_window.h"
#include "interpolation/key_interpolation.h"

namespace {

using WindowFn = std::function<Point3(const Point3*, int, float)>;

struct NamedInterpolation {
  std::string name;
  WindowFn fn;
};

std::vector<NamedInterpolation> WindowInterpolations() {
  return {
      {"Bezier", [](const Point3* k, int m, float u) { return BezierPoint3(k, m, u); }},
      {"HermiteFlat", [](const Point3* k, int m, float u) { return HermitePoint3(k, m, u, 0.0f, 0.0f); }},
      {"HermiteTensed", [](const Point3* k, int m, float u) { return HermitePoint3(k, m, u, 0.35f, -0.6f); }},
      {"CatmullRom", [](const Point3* k, int m, float u) { return CatmullRomPoint3(k, m, u); }},
      {"Lerp", [](const Point3* k, int m,
                  float u) { return m == kFirstSectionMode ? LerpPoint3(k[0], k[1], u) : LerpPoint3(k[1], k[2], u); }},
  };
}

Point3 RandomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> d(-10.0f, 10.0f);
  return {d(rng), d(rng), d(rng)};
}

void ExpectNear(const Point3& got, const Point3& want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(KeyInterpolationTest, SectionEndsAreReproducedExactlyInEveryMode) {
  std::mt19937 rng(1234);
  for (int trial = 0; trial < 200; ++trial) {
    Point3 k[4] = {RandomPoint(rng), RandomPoint(rng), RandomPoint(rng), RandomPoint(rng)};
    for (const auto& interp : WindowInterpolations()) {
      for (int mode : {kFirstSectionMode, kMiddleSectionMode, kLastSectionMode}) {
        if (interp.name == "Lerp" && mode == kMiddleSectionMode) continue;
        const Point3 start = mode == kFirstSectionMode ? k[0] : k[1];
        const Point3 end = mode == kFirstSectionMode ? k[1] : k[2];
        SCOPED_TRACE(interp.name + " mode " + std::to_string(mode));
        EXPECT_EQ(interp.fn(k, mode, 0.0f), start);
        EXPECT_EQ(interp.fn(k, mode, 1.0f), end);
      }
    }
  }
}

TEST(KeyInterpolationTest, WeightLerpHitsBothEnds) {
  EXPECT_EQ(LerpWeight(0.3f, 0.9f, 0.0f), 0.3f);
  EXPECT_EQ(LerpWeight(0.3f, 0.9f, 1.0f), 0.9f);
  EXPECT_FLOAT_EQ(LerpWeight(0.2f, 1.0f, 0.25f), 0.4f);
  EXPECT_EQ(LerpPoint3({0, 0, 0}, {4, 8, -4}, 0.25f), Point3(1, 2, -1));
}

// Walks a progressive channel of n targets through every key boundary: the curve must
// sit on key j-1 at p = j/n (key -1 is the reference).
TEST(KeyInterpolationTest, FlatHermitePassesThroughEveryKeyOfAProgression) {
  std::mt19937 rng(99);
  for (int n : {2, 3, 5}) {
    std::vector<Point3> seq;  // seq[j + 1] is key j
    for (int j = -1; j < n; ++j) seq.push_back(RandomPoint(rng));
    for (int j = 0; j <= n; ++j) {
      const float p = static_cast<float>(j) / static_cast<float>(n);
      const ProgressionWindow w = ComputeProgressionWindow(p, n);
      Point3 keys[4];
      for (int i = 0; i < w.keyCount; ++i) keys[i] = seq[w.keys[i] + 1];
      SCOPED_TRACE("n " + std::to_string(n) + " j " + std::to_string(j));
      ExpectNear(HermitePoint3(keys, w.mode, w.u, 0.0f, 0.0f), seq[j], 1e-5f);
    }
  }
}

TEST(KeyInterpolationTest, FlatHermiteIsCatmullRomInTheMiddle) {
  const Point3 k[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};
  for (float u : {0.1f, 0.5f, 0.8f}) ExpectNear(HermitePoint3(k, 1, u, 0, 0), CatmullRomPoint3(k, 1, u), 1e-5f);
}

TEST(KeyInterpolationTest, HermiteTensionAndBiasShapeTheTangents) {
  const Point3 k[4] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  // Full tension removes both tangents: a smoothstep from y1 to y2.
  EXPECT_EQ(HermitePoint3(k, 1, 0.5f, 1.0f, 0.0f), Point3(2, 0, 0));
  ExpectNear(HermitePoint3(k, 1, 0.25f, 1.0f, 0.0f), Point3(1.3125f, 0, 0), 1e-6f);
  // Bias 1 keeps only the incoming differences: m0 = 1, m1 = 2.
  EXPECT_EQ(HermitePoint3(k, 1, 0.5f, 0.0f, 1.0f), Point3(1.875f, 0, 0));
}

// Evenly spaced collinear keys: the invented end points continue the spacing, so the
// flat Hermite moves linearly in the end sections too.
TEST(KeyInterpolationTest, HermiteMadeUpEndsContinueEvenSpacing) {
  const Point3 k[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  ExpectNear(HermitePoint3(k, kFirstSectionMode, 0.25f, 0, 0), Point3(0.25f, 0, 0), 1e-6f);
  ExpectNear(HermitePoint3(k, kLastSectionMode, 0.25f, 0, 0), Point3(1.25f, 0, 0), 1e-6f);
}

TEST(KeyInterpolationTest, BezierEndSectionsRaiseTheHandleWith0666) {
  // First section: Q = (1, -0.5, 0), C1 = 0.666·Q, C2 = B + 0.666·(Q - B).
  const Point3 first[3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
  const Point3 got = BezierPoint3(first, kFirstSectionMode, 0.5f);
  ExpectNear(got, Point3(0.74975f, -0.24975f, 0), 1e-6f);
  // Two thirds would land on (0.75, -0.25): far outside the tolerance above.
  EXPECT_GT(std::abs(got.x - 0.75f), 1e-4f);

  // Last section: Q = (0, 0.5, 0), C1 = (0, 0.333, 0), C2 = (0.334, 0.333, 0).
  const Point3 last[3] = {{1, -2, 0}, {0, 0, 0}, {1, 0, 0}};
  ExpectNear(BezierPoint3(last, kLastSectionMode, 0.5f), Point3(0.25025f, 0.24975f, 0), 1e-6f);
}

TEST(KeyInterpolationTest, BezierMiddleHandlesAreAThirdOfTheSection) {
  // C1 = (1, 0, 0), C2 = (3, 0, 0) - (0.6, 0.8, 0).
  const Point3 k[4] = {{-1, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  ExpectNear(BezierPoint3(k, kMiddleSectionMode, 0.5f), Point3(1.65f, -0.3f, 0), 1e-6f);
}

TEST(KeyInterpolationTest, CatmullRomTangentsPerMode) {
  const Point3 even[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  EXPECT_EQ(CatmullRomPoint3(even, kMiddleSectionMode, 0.25f), Point3(1.25f, 0, 0));
  // First section: T0 = 0.5, T1 = 1 -> 0.5u + u² - 0.5u³.
  ExpectNear(CatmullRomPoint3(even, kFirstSectionMode, 0.5f), Point3(0.4375f, 0, 0), 1e-6f);
  // Last section: T0 = 1, T1 = 0.5 -> 1 + u + 0.5u² - 0.5u³.
  ExpectNear(CatmullRomPoint3(even, kLastSectionMode, 0.5f), Point3(1.5625f, 0, 0), 1e-6f);
}

TEST(KeyInterpolationTest, CubicPointStartsAtTheLowerSampleAndBendsTowardsTheNext) {
  const Point3 p0{0, 0, 0}, p1{1, 0, 0}, p2{2, 0, 0};
  EXPECT_EQ(ReflectPoint3(p0, p1), Point3(-1, 0, 0));
  EXPECT_EQ(CubicPoint3(p0, p1, p2, 0.0f), p1);
  // T0 = 1, T1 = 0.5: 1 + u + 0.5u² - 0.5u³.
  ExpectNear(CubicPoint3(p0, p1, p2, 0.5f), Point3(1.5625f, 0, 0), 1e-6f);
  // First segment, with the reflected earlier neighbour.
  ExpectNear(CubicPoint3(ReflectPoint3(p0, p1), p0, p1, 0.5f), Point3(0.5625f, 0, 0), 1e-6f);
  // Last sample: the reflected b leaves the sample itself.
  EXPECT_EQ(CubicPoint3(p1, p2, ReflectPoint3(p2, p1), 0.0f), p2);
}

TEST(KeyInterpolationTest, CoincidentKeysStayFinite) {
  const Point3 a{1, 2, 3}, b{-4, 0.5f, 2};
  const std::vector<std::vector<Point3>> windows = {{a, a, a, a}, {a, a, b, b}, {a, b, a, b},
                                                    {b, a, a, b}, {a, b, b, a}, {a, b, b, b}};
  for (const auto& w : windows) {
    for (const auto& interp : WindowInterpolations()) {
      for (int mode : {0, 1, 2}) {
        for (float u : {0.0f, 0.3f, 0.5f, 1.0f}) {
          SCOPED_TRACE(interp.name + " mode " + std::to_string(mode));
          EXPECT_TRUE(IsFinite(interp.fn(w.data(), mode, u)));
        }
      }
    }
    for (float u : {0.0f, 0.5f, 0.9f}) EXPECT_TRUE(IsFinite(CubicPoint3(w[0], w[1], w[2], u)));
  }
  const Point3 same[4] = {a, a, a, a};
  for (const auto& interp : WindowInterpolations()) ExpectNear(interp.fn(same, 1, 0.4f), a, 1e-5f);
  ExpectNear(CubicPoint3(a, a, a, 0.4f), a, 1e-6f);
}

}  // namespace
