/*
 * Pins down how out-of-range progression and weight values are folded, clamped, remapped or left
 * alone. The two handlers share the idea of a mode number but not its meaning: mode 0 clamps a
 * progression yet leaves a weight unchanged. Most tests pass mode and limits directly, while the
 * fixture at the end goes through the overloads that look them up in a parameter block by channel
 * index. NaN comes out as 0 in the modes tried, and infinity gives either a limit or 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "eval/range_handling.h"
#include "params/param_description.h"
#include "params/param_ids.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RangeCase {
  int mode;
  double x;
  double expected;
};

TEST(RangeHandlingTest, ProgressionCases) {
  // Wrapping a negative value counts back from 1: -0.25 gives 0.75, and -1.0 gives 1 although 2.0
  // gives 0. Ping-pong repeats with period 2: 1.25 is on the way down, 1 - 0.25 = 0.75, and 2.5 is
  // on the way up again at 0.5.
  const RangeCase cases[] = {
      // In range passes through in every mode, ends included.
      {0, 0.0, 0.0},
      {0, 0.3, 0.3},
      {0, 1.0, 1.0},
      {1, 1.0, 1.0},
      {1, 0.0, 0.0},
      {2, 1.0, 1.0},
      {2, 0.7, 0.7},
      {9, 0.4, 0.4},
      // Wrap.
      {1, 1.25, 0.25},
      {1, 2.0, 0.0},
      {1, -0.25, 0.75},
      {1, -1.0, 1.0},
      {1, 3.5, 0.5},
      // Ping-pong.
      {2, 1.25, 0.75},
      {2, 2.5, 0.5},
      {2, 3.0, 1.0},
      {2, -1.25, 0.75},
      {2, 2.0, 0.0},
      // Clamp, the default and any unknown mode.
      {0, 1.2, 1.0},
      {0, -0.5, 0.0},
      {7, 4.0, 1.0},
      {-1, -3.0, 0.0},
      {0, kInf, 1.0},
      {0, -kInf, 0.0},
      // Nothing non-finite comes out.
      {0, kNaN, 0.0},
      {1, kNaN, 0.0},
      {2, kNaN, 0.0},
      {1, kInf, 0.0},
      {2, -kInf, 0.0},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(HandleProgressionRange(c.x, c.mode), c.expected) << "mode " << c.mode << " x " << c.x;
  }
}

TEST(RangeHandlingTest, PingPongDecidesItsDirectionInSinglePrecision) {
  // fmod(x, 2) = 1 - 1e-9 rounds to 1.0f, so the value is taken as falling back: 1 - r.
  const double x = 3.0 - 1e-9;
  // In double precision the value would still count as rising and come out near 1, not near 0. The
  // tolerance leaves room for the rounding of a double close to 3.
  EXPECT_NEAR(HandleProgressionRange(x, 2), 1e-9, 1e-15);
  EXPECT_NEAR(HandleWeightRange(x, 2, 0.0f, 0.0f), 1e-9, 1e-15);
}

TEST(RangeHandlingTest, WeightCases) {
  // The shift keeps a weight of exactly 1.0 at 0.99999, where a bare remainder would drop it to 0.
  const RangeCase cases[] = {
      // Wrap shifts by 0.00001 and does not pass in-range weights through.
      {1, 1.0, 1.0 - 0.00001},
      {1, 0.5, 0.5 - 0.00001},
      {1, 1.5, 1.5 - 0.00001 - 1.0},
      {1, -0.25, 1.0 - (0.25 - 0.00001)},
      {1, 0.0, 0.00001},
      // Ping-pong.
      {2, 1.25, 0.75},
      {2, 0.5, 0.5},
      {2, -0.5, 0.5},
      // Clamp.
      {4, 1.5, 1.0},
      {4, -1.0, 0.0},
      {4, 0.5, 0.5},
      {4, kInf, 1.0},
      // Unchanged, the default and unknown modes.
      {0, 1.5, 1.5},
      {0, -0.3, -0.3},
      {8, 2.0, 2.0},
      // Nothing non-finite comes out.
      {0, kNaN, 0.0},
      {1, kNaN, 0.0},
      {2, kNaN, 0.0},
      {3, kNaN, 0.0},
      {4, kNaN, 0.0},
      {0, kInf, 0.0},
      {1, -kInf, 0.0},
  };
  for (const RangeCase& c : cases) {
    // The limits 0.2 and 0.6 are passed in each mode but leave these results untouched, since the
    // remap mode appears here only with NaN.
    EXPECT_DOUBLE_EQ(HandleWeightRange(c.x, c.mode, 0.2f, 0.6f), c.expected) << "mode " << c.mode << " x " << c.x;
  }
}

TEST(RangeHandlingTest, WeightRemapMapsTheRangeOntoZeroToOne) {
  // The remap is (x - min) / (max - min): 0.2 / 0.4 = 0.5. The tolerance is needed because the
  // limits are floats and x is a double.
  EXPECT_NEAR(HandleWeightRange(0.4, 3, 0.2f, 0.6f), 0.5, 1e-7);
  EXPECT_NEAR(HandleWeightRange(0.8, 3, 0.2f, 0.6f), 1.5, 1e-6);  // not clamped
  EXPECT_NEAR(HandleWeightRange(0.0, 3, 0.2f, 0.6f), -0.5, 1e-6);
  EXPECT_NEAR(HandleWeightRange(0.4, 3, 0.6f, 0.2f), 0.5, 1e-7);  // an inverted range inverts
}

TEST(RangeHandlingTest, WeightRemapOverAnEmptyRangeIsAStepAtTheRange) {
  // Equal limits would make the remap divide by zero. A weight at or below the limit gives 0
  // instead, and one above it gives 1.
  for (float r : {0.0f, 0.3f}) {
    EXPECT_EQ(HandleWeightRange(r - 0.1, 3, r, r), 0.0);
    EXPECT_EQ(HandleWeightRange(r, 3, r, r), 0.0);
    EXPECT_EQ(HandleWeightRange(r + 0.01, 3, r, r), 1.0);
    EXPECT_EQ(HandleWeightRange(5.0, 3, r, r), 1.0);
  }
}

class RangeHandlingBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pb_.reset(CreateParameterBlock2(&KelvaneParamDescription(), nullptr));
    for (ParamID id : {param::OutOfRangeProgressionHandling, param::OutOfRangeWeightHandling, param::MinRange, param::MaxRange}) {
      // The settings are per-channel lists, so they need two entries before channel 1 can be
      // written.
      pb_->SetCount(id, 2);
    }
  }
  std::unique_ptr<IParamBlock2> pb_;
};

TEST_F(RangeHandlingBlockTest, ReadsTheChannelsOwnSettings) {
  pb_->SetValue(param::OutOfRangeProgressionHandling, 0, 1, 1);
  pb_->SetValue(param::OutOfRangeWeightHandling, 0, 3, 1);
  pb_->SetValue(param::MinRange, 0, 0.2f, 1);
  pb_->SetValue(param::MaxRange, 0, 0.6f, 1);
  // Channel 0 keeps the defaults: clamp and unchanged.
  EXPECT_EQ(HandleProgressionRange(1.25, *pb_, 0), 1.0);
  EXPECT_EQ(HandleWeightRange(1.25, *pb_, 0), 1.25);
  // Channel 1: wrap and remap.
  EXPECT_EQ(HandleProgressionRange(1.25, *pb_, 1), 0.25);
  EXPECT_NEAR(HandleWeightRange(0.4, *pb_, 1), 0.5, 1e-7);
}

TEST_F(RangeHandlingBlockTest, AChannelBeyondTheListsCountsAsZero) {
  // An index past the end or below zero reads the mode as 0, so progression clamps and the weight
  // passes through.
  EXPECT_EQ(HandleProgressionRange(1.25, *pb_, 5), 1.0);
  EXPECT_EQ(HandleWeightRange(1.25, *pb_, 5), 1.25);
  EXPECT_EQ(HandleWeightRange(-2.0, *pb_, -1), -2.0);
}

}  // namespace
