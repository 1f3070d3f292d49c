#include <gtest/gtest.h>

#include "platform/automation/Display.h"

using namespace automation;

TEST(Display, TwipsPerPixelComeFromTheProviderAtEachCall) {
  EXPECT_EQ(TwipsPerPixelX(), 15.0);
  EXPECT_EQ(TwipsPerPixelY(), 15.0);
  double x = 12.0;
  SetTwipsPerPixelProvider([&] { return x; }, [] { return 10.0; });
  EXPECT_EQ(TwipsPerPixelX(), 12.0);
  x = 7.5;
  EXPECT_EQ(TwipsPerPixelX(), 7.5);
  EXPECT_EQ(TwipsPerPixelY(), 10.0);
  x = 0.0;  // a provider without a screen must not make callers divide by zero
  EXPECT_EQ(TwipsPerPixelX(), 15.0);
  SetTwipsPerPixelProvider({}, {});
  EXPECT_EQ(TwipsPerPixelX(), 15.0);
  EXPECT_EQ(TwipsPerPixelY(), 15.0);
}
