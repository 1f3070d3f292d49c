#include <gtest/gtest.h>

#include "designer/drag/CDraggerGridLayout.h"
#include "tests/designer/drag/DragTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

struct GridPage : DriverPage {
  GridPage() : DriverPage(100, 60) {
    page->setForeColor(ui::kBlack);
    layout.SetDriver(page.get(), &driver);
  }
  CDraggerGridLayout layout;
};

TEST(CDraggerGridLayout, GridSizeIsClampedAndReplacesThePattern) {
  GridPage p;
  EXPECT_EQ(p.layout.GridSize(), 8);
  struct Case {
    int32_t value, stored;
  } cases[] = {{1, 3}, {3, 3}, {1000, 256}, {256, 256}, {-5, 3}, {16, 16}};
  for (const auto& c : cases) {
    p.layout.setGridSize(c.value);
    EXPECT_EQ(p.layout.GridSize(), c.stored) << c.value;
  }
}

TEST(CDraggerGridLayout, DotsStandOnEveryGridPointAndFollowGridSize) {
  GridPage p;
  p.layout.Start();
  const QRgb dot = Rgb(p.page->ForeColor()), back = Rgb(p.page->BackColor());
  const QImage& img = p.page->Image();
  struct Case {
    int x, y;
    bool dot;
  } cases[] = {{0, 0, true},  {8, 0, true},  {8, 8, true},  {96, 56, true},
               {1, 0, false}, {7, 8, false}, {4, 4, false}, {9, 9, false}};
  for (const auto& c : cases)
    EXPECT_EQ(img.pixel(c.x, c.y), c.dot ? dot : back) << c.x << "," << c.y;

  p.layout.setGridSize(5);
  EXPECT_EQ(p.page->Image().pixel(5, 10), dot);
  EXPECT_EQ(p.page->Image().pixel(8, 8), back);

  p.layout.ShutDown();
  EXPECT_EQ(p.page->Image().pixel(5, 10), back);
}

TEST(CDraggerGridLayout, SnapsMovesAndResizesOnlyWhileActive) {
  GridPage p;
  bool cancel = false;
  float x = 12, y = 20;
  p.layout.m_Dragger_OnMoving(cancel, x, y);
  EXPECT_EQ(x, 12);
  DragRect r{3, 5, 61, 35};
  p.layout.m_Dragger_OnResizing(cancel, r);
  EXPECT_EQ(r, (DragRect{3, 5, 61, 35}));

  p.layout.Start();
  struct Move {
    float v, snapped;
  } moves[] = {{12, 16}, {20, 16}, {28, 32}, {3, 0}, {4.5f, 8}};
  for (const auto& m : moves) {
    x = m.v, y = m.v;
    p.layout.m_Dragger_OnMoving(cancel, x, y);
    EXPECT_EQ(x, m.snapped) << m.v;
    EXPECT_EQ(y, m.snapped) << m.v;
  }
  struct Resize {
    DragRect proposed, snapped;
  } resizes[] = {
      {{3, 5, 61, 35}, {0, 8, 65, 33}},
      {{9, 0, 11, 40}, {9, 0, 8, 41}},
      {{40, 40, 8, 8}, {41, 41, 8, 8}},
  };
  for (const auto& c : resizes) {
    DragRect rect = c.proposed;
    p.layout.m_Dragger_OnResizing(cancel, rect);
    EXPECT_EQ(rect, c.snapped);
  }
  EXPECT_FALSE(cancel);
}

TEST(CDraggerGridLayout, EdgesSnappingTogetherLeaveATargetOnePixelWide) {
  GridPage p;
  p.layout.Start();
  TestTarget* t = p.AddTarget(8, 0, 16, 40);
  Press(t, {1, 1});
  Release(p.page.get(), InWindow(t, {1, 1}));
  // Handle 4 (right middle): drag the right edge from 24 to 11.
  const DragRect h4 = p.driver.Handles()[3];
  Press(p.page.get(), {h4.Left + 1, h4.Top + 1});
  Move(p.page.get(), {h4.Left + 1 - 13, h4.Top + 1});
  EXPECT_EQ(t->geometry(), QRect(8, 0, 1, 41));
  Release(p.page.get(), {h4.Left - 12, h4.Top + 1});
}

}  // namespace
}  // namespace tfcanvas
