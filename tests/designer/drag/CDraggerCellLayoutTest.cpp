#include <gtest/gtest.h>

#include <vector>

#include "designer/drag/CDraggerCellLayout.h"
#include "platform/automation/Error.h"
#include "platform/ui/Cursors.h"
#include "tests/designer/drag/DragTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

std::vector<double> Values(const automation::Collection& c) {
  std::vector<double> out;
  for (const auto& v : c) out.push_back(v.ToDouble());
  return out;
}

struct CellPage : DriverPage {
  CellPage() : DriverPage(400, 300) {
    layout.SetDriver(page.get(), &driver);
    layout.Start();
  }
  CDraggerCellLayout layout;
};

TEST(CDraggerCellLayout, StartDrawsTheTableAndLengthensTheLists) {
  CellPage p;
  EXPECT_EQ(Values(*p.layout.ColumnBorders()),
            (std::vector<double>{30, 85, 140, 195, 250, 305, 360, 415}));
  EXPECT_EQ(p.layout.RowBorders()->Count(), 15);
  EXPECT_EQ(Values(*p.layout.RowBorders()).back(), 300);

  const QImage& img = p.page->Image();
  const QRgb black = Rgb(ui::kBlack), face = Rgb(ui::kButtonFace), white = Rgb(ui::kWhite);
  struct Case {
    int x, y;
    QRgb color;
  } cases[] = {
      {85, 5, black},  {85, 19, black}, {85, 25, face},  {86, 25, white}, {60, 40, face},
      {60, 41, white}, {10, 40, black}, {30, 50, black}, {30, 60, face},  {50, 20, black},
      {80, 10, face},  {50, 0, black},  {0, 100, black}, {27, 50, face},  {360, 150, face},
  };
  for (const auto& c : cases) EXPECT_EQ(img.pixel(c.x, c.y), c.color) << c.x << "," << c.y;

  p.layout.ShutDown();
  EXPECT_FALSE(p.layout.Active());
  EXPECT_EQ(p.page->Image().pixel(85, 5), white);
}

TEST(CDraggerCellLayout, MoveSnapsTheCornerWithTheTieToTheLowerBorder) {
  CellPage p;
  struct Case {
    float x, y, snappedX, snappedY;
  } cases[] = {
      {57, 21, 30, 20}, {58, 30, 85, 20},     {57.5f, 30.5f, 30, 40},
      {5, 5, 30, 20},   {900, 900, 415, 300},
  };
  for (const auto& c : cases) {
    bool cancel = false;
    float x = c.x, y = c.y;
    p.layout.m_Dragger_OnMoving(cancel, x, y);
    EXPECT_EQ(x, c.snappedX) << c.x;
    EXPECT_EQ(y, c.snappedY) << c.y;
    EXPECT_FALSE(cancel);
  }

  // Through the driver: the target lands on cells as the mouse moves.
  TestTarget* t = p.AddTarget(30, 20, 56, 21);
  Press(t, {2, 2});
  Move(p.page.get(), {32 + 27, 22});
  EXPECT_EQ(t->Left(), 30);
  Move(p.page.get(), {32 + 28, 22 + 11});
  EXPECT_EQ(t->Left(), 85);
  EXPECT_EQ(t->Top(), 40);
  Release(p.page.get(), {60, 33});

  // Not active: proposals pass unchanged.
  p.layout.ShutDown();
  bool cancel = false;
  float x = 57, y = 21;
  p.layout.m_Dragger_OnMoving(cancel, x, y);
  EXPECT_EQ(x, 57);
  EXPECT_EQ(y, 21);
}

TEST(CDraggerCellLayout, ShrinkingBelowOneCellKeepsTheLastAcceptedSize) {
  CellPage p;
  TestTarget* t = p.AddTarget(30, 20, 111, 21);  // columns A and B
  Press(t, {2, 2});
  Release(p.page.get(), InWindow(t, {2, 2}));
  const DragRect h4 = p.driver.Handles()[3];
  const QPoint grip(h4.Left + 2, h4.Top + 2);
  Press(p.page.get(), grip);
  Move(p.page.get(), grip - QPoint(50, 0));  // right edge at 91: snaps to 85
  EXPECT_EQ(t->geometry(), QRect(30, 20, 56, 21));
  Move(p.page.get(), grip - QPoint(100, 0));  // 41: snaps onto the left border
  EXPECT_EQ(t->geometry(), QRect(30, 20, 56, 21));
  Release(p.page.get(), grip - QPoint(100, 0));

  // Dragged past the left edge: the greater edge gets the +1, then the
  // driver swaps the edges.
  bool cancel = false;
  DragRect r{84, 21, 32, 58};
  p.layout.m_Dragger_OnResizing(cancel, r);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(r, (DragRect{86, 20, 30, 61}));
}

TEST(CDraggerCellLayout, HeaderDragShiftsLaterBordersAndResnapsTheControls) {
  CellPage p;
  TestTarget* t = p.AddTarget(85, 40, 56, 21);
  TestTarget* other = p.AddTarget(195, 60, 56, 21);
  p.driver.BindTarget(t, 0, 0);
  Release(p.page.get(), {0, 0});

  Press(p.page.get(), {86, 10});
  EXPECT_TRUE(p.layout.HeaderDragging());
  Move(p.page.get(), {126, 10});
  EXPECT_EQ(Values(*p.layout.ColumnBorders()),
            (std::vector<double>{30, 125, 180, 235, 290, 345, 400, 455}));
  EXPECT_EQ(p.page->Image().pixel(125, 5), Rgb(ui::kBlack));
  EXPECT_EQ(p.page->MousePointer(), ui::ccSizeWE);
  Release(p.page.get(), {126, 10});
  EXPECT_FALSE(p.layout.HeaderDragging());

  EXPECT_EQ(t->geometry(), QRect(125, 40, 56, 21));
  EXPECT_EQ(other->geometry(), QRect(235, 60, 56, 21));
  // The driver's handles followed the re-snapped target.
  EXPECT_EQ(p.driver.Handles()[0], (DragRect{118, 33, 125, 40}));
}

TEST(CDraggerCellLayout, HeaderDragStopsAtTheMinimumSize) {
  CellPage p;
  // Row border 60 (index 3) dragged up: rows keep at least 20/3 pixels.
  Press(p.page.get(), {10, 61});
  Move(p.page.get(), {10, 48});
  EXPECT_EQ(Values(*p.layout.RowBorders())[2], 47);
  EXPECT_EQ(Values(*p.layout.RowBorders())[3], 67);
  Move(p.page.get(), {10, 47});
  EXPECT_EQ(Values(*p.layout.RowBorders())[2], 47);
  Release(p.page.get(), {10, 47});

  Press(p.page.get(), {140, 10});
  Move(p.page.get(), {80, 10});
  EXPECT_EQ(Values(*p.layout.ColumnBorders())[2], 140);
  Move(p.page.get(), {95, 10});
  EXPECT_EQ(Values(*p.layout.ColumnBorders())[2], 95);
  Release(p.page.get(), {95, 10});
}

TEST(CDraggerCellLayout, FirstBordersCannotBeGrabbedAndCursorShowsGrabbableOnes) {
  CellPage p;
  struct Case {
    QPoint at;
    bool grabs;
    int cursor;
  } cases[] = {
      {{32, 10}, false, 0}, {{10, 22}, false, 0}, {{88, 10}, true, 9},    {{82, 5}, true, 9},
      {{10, 37}, true, 7},  {{60, 10}, false, 0}, {{100, 100}, false, 0},
  };
  for (const auto& c : cases) {
    Move(p.page.get(), c.at);
    EXPECT_EQ(p.page->MousePointer(), c.cursor) << c.at.x() << "," << c.at.y();
    Press(p.page.get(), c.at);
    EXPECT_EQ(p.layout.HeaderDragging(), c.grabs) << c.at.x() << "," << c.at.y();
    Release(p.page.get(), c.at);
  }
}

TEST(CDraggerCellLayout, PressAndReleaseOnABorderResnapsEveryControl) {
  CellPage p;
  TestTarget* t = p.AddTarget(33, 22, 50, 15);
  Press(p.page.get(), {85, 10});
  Release(p.page.get(), {85, 10});
  EXPECT_EQ(t->geometry(), QRect(30, 22, 56, 15));
}

TEST(CDraggerCellLayout, LocalCellAndReset) {
  CellPage p;
  EXPECT_EQ(p.layout.GetLocalCell(100, 50), (DragRect{85, 40, 140, 60}));
  EXPECT_EQ(p.layout.GetLocalCell(1000, 50), (DragRect{415, 40, 415, 60}));
  Press(p.page.get(), {86, 10});
  Move(p.page.get(), {100, 10});
  Release(p.page.get(), {100, 10});
  p.layout.ResetScale();
  EXPECT_EQ(Values(*p.layout.ColumnBorders())[1], 85);
  p.layout.ShutDown();
  EXPECT_EQ(p.layout.GetLocalCell(100, 50), DragRect{});
  p.layout.ResetScale();
  EXPECT_EQ(p.layout.ColumnBorders()->Count(), 8);
}

// A fractional border (130.5 snaps to 130) once left the near edge unmapped
// while the far edge moved with its border: a width of -29 raised out of the
// header's mouse-up handler.
TEST(CDraggerCellLayout, HeaderDragOverAFractionalBorderMovesBothEdges) {
  CellPage p;
  auto& cols = *p.layout.ColumnBorders();
  cols.Clear();
  for (double b : {30.0, 85.0, 130.5, 140.0, 230.0}) cols.Add(automation::Variant(b));
  TestTarget* t = p.AddTarget(130, 60, 11, 20);
  ::testing::internal::CaptureStderr();
  Press(p.page.get(), {85, 10});
  Move(p.page.get(), {65, 10});
  Move(p.page.get(), {45, 10});
  Release(p.page.get(), {45, 10});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Values(*p.layout.ColumnBorders())[2], 90.5);
  EXPECT_EQ(t->geometry(), QRect(90, 60, 11, 20));
}

// The lists of this layout are filled by code, not read from a file, so a
// border beyond 32 bits is refused with overflow.
TEST(CDraggerCellLayout, ABorderBeyond32BitsRaisesOverflow) {
  CellPage p;
  p.layout.ColumnBorders()->Add(automation::Variant(3e9));
  try {
    p.layout.GetLocalCell(1000, 100);
    ADD_FAILURE() << "no overflow";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.Number(), automation::err::Overflow);
  }
}

}  // namespace
}  // namespace tfcanvas
