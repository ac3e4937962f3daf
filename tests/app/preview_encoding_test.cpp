// The preview page's binary encodings: half floats and base64.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/io/base64.h"
#include "app/io/half_float.h"

namespace {

TEST(HalfFloat, RoundsToNearestEvenAndSaturatesToInfinity) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    uint16_t half;
  };
  const Case cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3c00},
      {-2.0f, 0xc000},
      {0.1f, 0x2e66},
      {65504.0f, 0x7bff},  // the largest half
      {65519.0f, 0x7bff},
      {65520.0f, 0x7c00},  // below and at the rounding point to infinity
      {1e30f, 0x7c00},
      {-inf, 0xfc00},
      {std::ldexp(1.0f, -14), 0x0400},         // the smallest normal
      {std::ldexp(1.0f, -24), 0x0001},         // the smallest subnormal
      {std::ldexp(1.0f, -25), 0x0000},         // half of it: a tie, to even (0)
      {std::ldexp(3.0f, -25), 0x0002},         // 1.5 subnormal steps: a tie, to even (2)
      {1.0f + std::ldexp(1.0f, -11), 0x3c00},  // a tie between 1 and the next half, to even
      {1.0f + std::ldexp(3.0f, -11), 0x3c02},  // a tie, to even upwards
      {2046.5f, 0x67fe},
      {2047.5f, 0x6800},  // ties at a step of 1, to even
      {2049.0f, 0x6800},  // a tie at a step of 2, to even (2048)
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
  EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::nanf("")))));
}

TEST(HalfFloat, EveryHalfSurvivesTheRoundTrip) {
  for (uint32_t h = 0; h < 0x10000; ++h) {
    const auto half = static_cast<uint16_t>(h);
    const float f = HalfToFloat(half);
    if (std::isnan(f)) continue;
    ASSERT_EQ(FloatToHalf(f), half) << std::hex << h;
  }
  EXPECT_EQ(HalfToFloat(0x3555), 0.333251953125f);
  EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
}

TEST(Base64, EncodesTheStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"},
                                                       {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [text, expected] : cases) {
    std::string out = "x";
    AppendBase64({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out);
    EXPECT_EQ(out, "x" + expected) << text;
  }
}

}  // namespace
