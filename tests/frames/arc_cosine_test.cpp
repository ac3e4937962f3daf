// The corner angles' arc cosine keeps the error bound its header states.
#include "frames/arc_cosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Units in the last place of the float nearest the double-precision arc cosine.
double UlpError(float c) {
  const double exact = std::acos(static_cast<double>(c));
  const auto nearest = static_cast<float>(exact);
  const double ulp = static_cast<double>(std::nextafter(nearest, 4.0f) - nearest);
  return std::fabs(static_cast<double>(ArcCosine(c)) - exact) / ulp;
}

TEST(ArcCosine, WithinItsStatedBoundAcrossTheDomain) {
  double worst = 0.0;
  // Every 61st float of [0, 1] and its negative: both halves of the polynomial, the seam at
  // 1/2 and the ends, where the angle is most sensitive.
  for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 61) {
    float c;
    std::memcpy(&c, &bits, sizeof c);
    worst = std::fmax(worst, std::fmax(UlpError(c), UlpError(-c)));
  }
  for (float c : {0.5f, std::nextafter(0.5f, 1.0f), std::nextafter(0.5f, 0.0f), std::nextafter(1.0f, 0.0f)})
    worst = std::fmax(worst, std::fmax(UlpError(c), UlpError(-c)));
  EXPECT_LE(worst, 0.59);
}

TEST(ArcCosine, EndsAndMiddleAreTheRoundedAngles) {
  EXPECT_EQ(ArcCosine(1.0f), 0.0f);
  EXPECT_EQ(ArcCosine(-1.0f), static_cast<float>(3.14159265358979323846));
  EXPECT_EQ(ArcCosine(0.0f), static_cast<float>(3.14159265358979323846 / 2));
  EXPECT_EQ(ArcCosine(0.5f), static_cast<float>(3.14159265358979323846 / 3));
}

}  // namespace
