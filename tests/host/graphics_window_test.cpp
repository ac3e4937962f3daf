/*
 * Checks that segments drawn in a graphics window are recorded in batches with their render state,
 * and that a box grows from empty around its points.
 */
#include <gtest/gtest.h>

#include "host/box3.h"
#include "host/graphics_window.h"

TEST(GraphicsWindowTest, RecordsBatchesWithTheirTransformLimitsAndColours) {
  GraphicsWindow gw;
  gw.setTransform(TransMatrix({1, 2, 3}));
  gw.setRndLimits(GW_Z_BUFFER);
  gw.startSegments();
  const Point3 line[2] = {{0, 0, 0}, {1, 0, 0}};
  gw.setColor(LINE_COLOR, 1, 0, 0);
  gw.segment(line);
  gw.setColor(FILL_COLOR, 0, 1, 0);  // fill colours do not colour lines
  gw.segment(line);
  gw.endSegments();
  ASSERT_EQ(gw.Batches().size(), 1u);
  const LineBatch& b = gw.Batches()[0];
  EXPECT_EQ(b.transform, TransMatrix({1, 2, 3}));
  EXPECT_EQ(b.rndLimits, GW_Z_BUFFER);
  ASSERT_EQ(b.lines.size(), 2u);
  // The second line is still red, although the fill colour was set to green just before it was
  // drawn.
  EXPECT_EQ(b.lines[1], (DrawnLine{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
}

TEST(Box3Test, InitIsEmptyAndGrowsToHoldItsPoints) {
  Box3 box;
  EXPECT_TRUE(box.IsEmpty());
  box += Point3(1, -2, 3);
  box += Point3(-1, 2, 0);
  EXPECT_FALSE(box.IsEmpty());
  // Each component takes its own minimum, so the corner need not be one of the added points.
  EXPECT_EQ(box.pmin, Point3(-1, -2, 0));
  EXPECT_EQ(box.pmax, Point3(1, 2, 3));
  box.Init();
  EXPECT_TRUE(box.IsEmpty());
}
