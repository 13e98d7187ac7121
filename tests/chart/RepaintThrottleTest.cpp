#include "chart/RepaintThrottle.h"

#include <gtest/gtest.h>

TEST(RepaintThrottle, AtMostOneRepaintPerInterval) {
  CRepaintThrottle throttle(100);
  EXPECT_EQ(throttle.Request(1000), 0);   // the first request paints at once
  EXPECT_EQ(throttle.Request(1010), 90);  // within the interval: wait for the rest
  EXPECT_EQ(throttle.Request(1099), 1);
  EXPECT_EQ(throttle.Request(1100), 0);
  throttle.Painted(1150);  // a repaint for another reason restarts the interval
  EXPECT_EQ(throttle.Request(1200), 50);
  EXPECT_EQ(throttle.Request(900), 0);  // a clock that went back never blocks repaints
}
