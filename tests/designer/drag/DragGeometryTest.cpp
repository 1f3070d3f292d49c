#include <gtest/gtest.h>

#include "designer/drag/DragGeometry.h"

namespace tfcanvas {
namespace {

TEST(DragGeometry, HandlesSitOutsideTheTargetTouchingIt) {
  const auto h = DragGeometry::ComputeHandles(10, 20, 100, 50);
  const DragRect expected[8] = {
      {3, 13, 10, 20},    {56, 13, 63, 20}, {110, 13, 117, 20}, {110, 42, 117, 49},
      {110, 70, 117, 77}, {56, 70, 63, 77}, {3, 70, 10, 77},    {3, 42, 10, 49},
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h[i], expected[i]) << "handle " << i + 1;
}

TEST(DragGeometry, MiddleHandlesRoundHalfToEven) {
  struct Case {
    int32_t width;
    int32_t left;
  } cases[] = {{100, 46}, {102, 48}, {101, 47}, {7, 0}, {0, -4}};
  for (const auto& c : cases) {
    const auto h = DragGeometry::ComputeHandles(0, 0, c.width, c.width);
    EXPECT_EQ(h[1].Left, c.left) << "width " << c.width;
    EXPECT_EQ(h[5].Left, c.left) << "width " << c.width;
    EXPECT_EQ(h[3].Top, c.left) << "height " << c.width;
  }
}

TEST(DragGeometry, HitTestIncludesEdgesAndLowerHandleWins) {
  const auto h = DragGeometry::ComputeHandles(10, 20, 100, 50);
  struct Case {
    double x, y;
    int handle;  // its number, -1 for none
  } cases[] = {
      {3, 13, 1},  {10, 20, 1},  {6.5, 16.5, 1}, {2.9, 13, -1}, {11, 21, -1},
      {63, 13, 2}, {117, 20, 3}, {110, 48, 4},   {117, 77, 5},  {56, 77, 6},
      {3, 77, 7},  {10, 45, 8},  {60, 45, -1},   {64, 13, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HandleNumber(DragGeometry::HitTest(h, c.x, c.y)), c.handle) << c.x << "," << c.y;

  // A target narrower than a handle: handles 1, 2 and 3 overlap.
  const auto narrow = DragGeometry::ComputeHandles(0, 0, 2, 40);
  EXPECT_EQ(DragGeometry::HitTest(narrow, 0, -3), DragHandle::TopLeft);
  EXPECT_EQ(DragGeometry::HitTest(narrow, 2, -3), DragHandle::TopMiddle);
  EXPECT_EQ(DragGeometry::HitTest(narrow, 5, -3), DragHandle::TopMiddle);
  EXPECT_EQ(DragGeometry::HitTest(narrow, 9, -3), DragHandle::TopRight);
}

TEST(DragGeometry, ResizeMovesOnlyTheEdgesOfTheHandle) {
  const DragRect start{10, 20, 110, 70};
  using enum DragHandle;
  struct Case {
    DragHandle handle;
    DragRect moved;
    int cursor;
  } cases[] = {
      {TopLeft, {15, 23, 110, 70}, 8},     {TopMiddle, {10, 23, 110, 70}, 7},
      {TopRight, {10, 23, 115, 70}, 6},    {RightMiddle, {10, 20, 115, 70}, 9},
      {BottomRight, {10, 20, 115, 73}, 8}, {BottomMiddle, {10, 20, 110, 73}, 7},
      {BottomLeft, {15, 20, 110, 73}, 6},  {LeftMiddle, {15, 20, 110, 70}, 9},
  };
  EXPECT_EQ(DragGeometry::CursorFor(None), 0);
  for (const auto& c : cases) {
    const DragRect r = DragGeometry::ResizeProposal(start, c.handle, 5, 3);
    EXPECT_EQ(r, c.moved) << "handle " << HandleNumber(c.handle);
    EXPECT_EQ(DragGeometry::CursorFor(c.handle), c.cursor);
    EXPECT_FALSE(DragGeometry::MovedEdgesEqual(c.handle, r, start));
    // Edges the handle does not move are not compared.
    DragRect other = start;
    if (!DragGeometry::MovesLeft(c.handle)) other.Left = -99;
    if (!DragGeometry::MovesTop(c.handle)) other.Top = -99;
    if (!DragGeometry::MovesRight(c.handle)) other.Right = -99;
    if (!DragGeometry::MovesBottom(c.handle)) other.Bottom = -99;
    EXPECT_TRUE(DragGeometry::MovedEdgesEqual(c.handle, other, start))
        << "handle " << HandleNumber(c.handle);
  }
}

TEST(DragGeometry, NormalisingFlipsEdgesDraggedPastEachOther) {
  EXPECT_EQ(DragGeometry::Normalised({110, 20, 10, 70}), (DragRect{10, 20, 110, 70}));
  EXPECT_EQ(DragGeometry::Normalised({10, 70, 110, 20}), (DragRect{10, 20, 110, 70}));
  EXPECT_EQ(DragGeometry::Normalised({10, 20, 110, 70}), (DragRect{10, 20, 110, 70}));
  // Handle 8 dragged 150 to the right of a 100 wide target.
  const DragRect flipped = DragGeometry::Normalised(
      DragGeometry::ResizeProposal({0, 0, 100, 30}, DragHandle::LeftMiddle, 150, 0));
  EXPECT_EQ(flipped, (DragRect{100, 0, 150, 30}));
}

}  // namespace
}  // namespace tfcanvas
