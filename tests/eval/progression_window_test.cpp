/*
 * Checks how a progression value p becomes a window: the section it falls in, the position u
 * inside that section, and the keys around it. With n targets the range 0 to 1 splits into n equal
 * sections, section s running from key s - 1 to key s, where key -1 stands for the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "eval/progression_window.h"

namespace {

// Mode is 0 for the first section, 1 for a middle one with four keys, and 2 for the last.
struct WindowCase {
  float p;
  int n;
  int section;
  int mode;
  float u;
  std::vector<int> keys;
};

void ExpectWindow(const ProgressionWindow& w, const WindowCase& c, bool exactU) {
  SCOPED_TRACE(testing::Message() << "p " << c.p << " n " << c.n);
  EXPECT_EQ(w.section, c.section);
  EXPECT_EQ(w.mode, c.mode);
  if (exactU) {
    EXPECT_EQ(w.u, c.u);
  } else {
    EXPECT_NEAR(w.u, c.u, 1e-6f);
  }
  // Leaves this helper before keys are read past the expected list.
  ASSERT_EQ(w.keyCount, static_cast<int>(c.keys.size()));
  for (int i = 0; i < w.keyCount; ++i) EXPECT_EQ(w.keys[i], c.keys[static_cast<size_t>(i)]);
}

TEST(ProgressionWindowTest, TwoTargets) {
  const WindowCase cases[] = {
      {0.0f, 2, 0, 0, 0.0f, {-1, 0, 1}},  {0.25f, 2, 0, 0, 0.5f, {-1, 0, 1}},
      {0.5f, 2, 1, 2, 0.0f, {-1, 0, 1}},                                      // exactly on target 0
      {0.75f, 2, 1, 2, 0.5f, {-1, 0, 1}}, {1.0f, 2, 1, 2, 1.0f, {-1, 0, 1}},  // exactly on target 1
  };
  // Quarters are exact in binary, so u is compared without a tolerance.
  for (const WindowCase& c : cases) ExpectWindow(ComputeProgressionWindow(c.p, c.n), c, true);
}

TEST(ProgressionWindowTest, FourTargetsHaveMiddleSections) {
  const WindowCase cases[] = {
      {0.1f, 4, 0, 0, 0.4f, {-1, 0, 1}},   {0.25f, 4, 1, 1, 0.0f, {-1, 0, 1, 2}}, {0.3f, 4, 1, 1, 0.2f, {-1, 0, 1, 2}},
      {0.6f, 4, 2, 1, 0.4f, {0, 1, 2, 3}}, {0.8f, 4, 3, 2, 0.2f, {1, 2, 3}},      {1.0f, 4, 3, 2, 1.0f, {1, 2, 3}},
  };
  // For p = 0.6 and n = 4, p * n = 2.4 gives section 2 and u = 0.4, subject to rounding.
  for (const WindowCase& c : cases) ExpectWindow(ComputeProgressionWindow(c.p, c.n), c, false);
}

TEST(ProgressionWindowTest, SectionAndPositionAreSinglePrecision) {
  // 3 · 0.33333334f rounds to exactly 1.0f: the value starts section 1 rather than ending 0.
  const ProgressionWindow w = ComputeProgressionWindow(1.0f / 3.0f, 3);
  EXPECT_EQ(w.section, 1);
  const float start = 1.0f / 3.0f, end = 2.0f / 3.0f;
  EXPECT_EQ(w.u, (1.0f / 3.0f - start) / (end - start));
}

TEST(ProgressionWindowTest, OutOfDomainInputsGiveTheNearestEnd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN is treated like a value below the range and starts at the reference.
  for (float p : {nan, -0.5f}) {
    const ProgressionWindow w = ComputeProgressionWindow(p, 3);
    EXPECT_EQ(w.section, 0);
    EXPECT_EQ(w.u, 0.0f);
  }
  const ProgressionWindow high = ComputeProgressionWindow(7.0f, 3);
  EXPECT_EQ(high.section, 2);
  EXPECT_EQ(high.u, 1.0f);
  // With fewer than two targets the window has no keys.
  EXPECT_EQ(ComputeProgressionWindow(0.5f, 1).keyCount, 0);
  EXPECT_EQ(ComputeProgressionWindow(0.5f, 0).keyCount, 0);
}

}  // namespace
