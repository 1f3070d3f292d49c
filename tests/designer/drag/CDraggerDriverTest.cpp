#include <gtest/gtest.h>
#include <QScreen>
#include <QSignalSpy>

#include "designer/drag/CDraggerDriver.h"
#include "platform/automation/Error.h"
#include "platform/ui/Cursors.h"
#include "tests/designer/drag/DragTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

TEST(CDraggerDriver, MoveFollowsMouseByTheDownOffsetAndRaisesOnDragedOnlyOnChange) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 60, 30);
  t->setMousePointer(ui::ccIBeam);
  QSignalSpy draged(&p.driver, &CDraggerDriver::OnDraged);

  Press(t, {5, 5});
  ASSERT_EQ(p.driver.Target(), t);
  EXPECT_EQ(p.driver.TargethWnd(), t->hWnd());
  EXPECT_FALSE(t->Enabled());
  EXPECT_EQ(t->MousePointer(), ui::ccArrow);
  EXPECT_EQ(p.driver.Container(), p.page.get());

  Move(p.page.get(), {125, 95});
  EXPECT_EQ(t->Left(), 120);
  EXPECT_EQ(t->Top(), 90);
  EXPECT_EQ(draged.count(), 1);
  EXPECT_EQ(p.driver.Handles()[0], (DragRect{113, 83, 120, 90}));

  Move(p.page.get(), {125, 95});
  EXPECT_EQ(draged.count(), 1);

  Release(p.page.get(), {125, 95});
  EXPECT_FALSE(p.driver.Dragging());
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(t->MousePointer(), ui::ccArrow);  // until released
  Move(p.page.get(), {200, 200});
  EXPECT_EQ(t->Left(), 120);
  // Any release on the page gives the bound target its saved state back,
  // also when no drag is running.
  t->setEnabled(false);
  Press(p.page.get(), {300, 250});
  Release(p.page.get(), {300, 250});
  EXPECT_TRUE(t->Enabled());

  p.driver.UnBindTarget();
  EXPECT_EQ(p.driver.Target(), nullptr);
  EXPECT_EQ(p.driver.TargethWnd(), 0);
  EXPECT_EQ(t->MousePointer(), ui::ccIBeam);
  EXPECT_EQ(t->toolbarCalls, 1);
  EXPECT_EQ(t->lastToolbar, nullptr);
}

// A second button pressed during a move makes the held mask 3, not the left
// button alone: the next move ends the drag and moves nothing.
TEST(CDraggerDriver, ASecondButtonHeldEndsTheMoveWithoutChange) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 60, 30);
  Press(t, {5, 5});
  Move(p.page.get(), {125, 95});
  ASSERT_EQ(t->Left(), 120);
  Press(p.page.get(), {125, 95}, Qt::RightButton);
  Move(p.page.get(), {145, 115});
  EXPECT_FALSE(p.driver.Dragging());
  EXPECT_EQ(t->Left(), 120);
  EXPECT_EQ(t->Top(), 90);
  EXPECT_TRUE(t->Enabled());
  Release(p.page.get(), {145, 115}, Qt::RightButton);
  Release(p.page.get(), {145, 115});
}

TEST(CDraggerDriver, ListenersCancelOrReplaceTheMoveProposal) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 60, 30);
  QSignalSpy draged(&p.driver, &CDraggerDriver::OnDraged);
  bool cancelAll = true;
  float seenX = 0, seenY = 0;
  QObject::connect(
      &p.driver, &CDraggerDriver::OnMoving, &p.driver,
      [&](bool& cancel, float& xLeft, float& yTop) {
        seenX = xLeft;
        seenY = yTop;
        if (cancelAll)
          cancel = true;
        else
          xLeft = 7;
      },
      Qt::DirectConnection);

  Press(t, {10, 10});
  Move(p.page.get(), {150, 120});
  EXPECT_EQ(seenX, 140);
  EXPECT_EQ(seenY, 110);
  EXPECT_EQ(t->Left(), 100);
  EXPECT_EQ(t->Top(), 80);
  EXPECT_EQ(draged.count(), 0);

  cancelAll = false;
  Move(p.page.get(), {151, 120});
  EXPECT_EQ(t->Left(), 7);
  EXPECT_EQ(t->Top(), 110);
  EXPECT_EQ(draged.count(), 1);
  Release(p.page.get(), {151, 120});
}

TEST(CDraggerDriver, HandleDragResizesAndFlipsPastTheOppositeEdge) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 100, 40);
  Press(t, {1, 1});
  Release(p.page.get(), InWindow(t, {1, 1}));
  std::vector<DragRect> proposals;
  QObject::connect(
      &p.driver, &CDraggerDriver::OnResizing, &p.driver,
      [&](bool&, DragRect& r) { proposals.push_back(r); }, Qt::DirectConnection);

  // Handle 5, bottom-right: (200..207, 120..127).
  Press(p.page.get(), {203, 123});
  EXPECT_EQ(p.driver.DragMode(), CDraggerDriver::Mode::ModeResize);
  EXPECT_EQ(p.driver.ActiveHandle(), DragHandle::BottomRight);
  Move(p.page.get(), {213, 128});
  ASSERT_EQ(proposals.size(), 1u);
  EXPECT_EQ(proposals[0], (DragRect{100, 80, 210, 125}));
  EXPECT_EQ(t->geometry(), QRect(100, 80, 110, 45));
  Release(p.page.get(), {213, 128});

  // Handle 8, left middle, dragged 150 to the right: left edge becomes the
  // old right edge.
  const DragRect h8 = p.driver.Handles()[7];
  EXPECT_EQ(p.driver.HandleSize(), 7);
  Press(p.page.get(), {h8.Left + 3, h8.Top + 3});
  EXPECT_EQ(p.driver.ActiveHandle(), DragHandle::LeftMiddle);
  Move(p.page.get(), {h8.Left + 153, h8.Top + 3});
  EXPECT_EQ(proposals.back(), (DragRect{250, 80, 210, 125}));
  EXPECT_EQ(t->geometry(), QRect(210, 80, 40, 45));
  Release(p.page.get(), {h8.Left + 153, h8.Top + 3});
}

TEST(CDraggerDriver, ResizeSnappedToTheSameRectangleRaisesOneOnDraged) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 100, 40);
  Press(t, {1, 1});
  Release(p.page.get(), InWindow(t, {1, 1}));
  int resizings = 0;
  QObject::connect(
      &p.driver, &CDraggerDriver::OnResizing, &p.driver,
      [&](bool&, DragRect& r) {
        ++resizings;
        r.Right = 250;
        r.Top = resizings;  // an edge handle 4 does not move
      },
      Qt::DirectConnection);
  QSignalSpy draged(&p.driver, &CDraggerDriver::OnDraged);
  const DragRect h4 = p.driver.Handles()[3];
  Press(p.page.get(), {h4.Left + 2, h4.Top + 2});
  for (int dx = 1; dx <= 4; ++dx) Move(p.page.get(), {h4.Left + 2 + dx, h4.Top + 2});
  EXPECT_EQ(resizings, 4);
  EXPECT_EQ(draged.count(), 1);
  EXPECT_EQ(t->geometry(), QRect(100, 1, 150, 119));
  Release(p.page.get(), {h4.Left + 6, h4.Top + 2});
}

TEST(CDraggerDriver, RightButtonOnAHandleEndsAtTheNextMoveWithoutChange) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 100, 40);
  Press(t, {1, 1});
  Release(p.page.get(), InWindow(t, {1, 1}));
  QSignalSpy draged(&p.driver, &CDraggerDriver::OnDraged);
  int resizing = 0;
  QObject::connect(
      &p.driver, &CDraggerDriver::OnResizing, &p.driver, [&](bool&, DragRect&) { ++resizing; },
      Qt::DirectConnection);
  Press(p.page.get(), {203, 123}, Qt::RightButton);
  EXPECT_TRUE(p.driver.Dragging());
  Move(p.page.get(), {230, 150});
  EXPECT_FALSE(p.driver.Dragging());
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(resizing, 0);
  EXPECT_EQ(draged.count(), 0);
  EXPECT_EQ(t->geometry(), QRect(100, 80, 100, 40));
  Release(p.page.get(), {230, 150}, Qt::RightButton);
}

TEST(CDraggerDriver, HandleHitTestAndCursorFeedback) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 100, 40);
  EXPECT_FALSE(p.driver.IsResizeCtrlVertex(96, 76));
  EXPECT_FALSE(p.driver.IsResizeCtrlVertex(0, 0));
  Press(t, {1, 1});
  Release(p.page.get(), InWindow(t, {1, 1}));
  EXPECT_TRUE(p.driver.IsResizeCtrlVertex(93, 73));
  EXPECT_TRUE(p.driver.IsResizeCtrlVertex(100, 80));
  EXPECT_FALSE(p.driver.IsResizeCtrlVertex(101, 81));

  struct Case {
    QPoint at;
    int cursor;
  } cases[] = {{{96, 76}, 8}, {{150, 76}, 7}, {{203, 76}, 6}, {{203, 100}, 9}, {{150, 150}, 1}};
  for (const auto& c : cases) {
    Move(p.page.get(), c.at);
    EXPECT_EQ(p.page->MousePointer(), c.cursor) << c.at.x() << "," << c.at.y();
  }
}

TEST(CDraggerDriver, HandlesArePaintedAsBlackSquaresWithWhiteOutline) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 100, 40);
  Press(t, {1, 1});
  Release(p.page.get(), InWindow(t, {1, 1}));
  p.page->Refresh();
  QImage shown = p.page->ScreenImage();
  const QRgb white = Rgb(ui::kWhite), black = Rgb(ui::kBlack);
  // Handle 1 covers (93, 73)-(100, 80), both corners included.
  EXPECT_EQ(shown.pixel(93, 73), white);
  EXPECT_EQ(shown.pixel(100, 80), white);
  EXPECT_EQ(shown.pixel(94, 74), black);
  EXPECT_EQ(shown.pixel(99, 79), black);
  // Handle 2 of a 100-wide target starts at 146 (46.5 goes to 46).
  EXPECT_EQ(shown.pixel(147, 74), black);
  EXPECT_EQ(shown.pixel(146, 74), white);
  EXPECT_EQ(shown.pixel(145, 74), white);  // page background

  p.driver.UnBindTarget();
  shown = p.page->ScreenImage();
  EXPECT_EQ(shown.pixel(94, 74), white);
  EXPECT_EQ(shown.pixel(147, 74), white);
}

// What the window system shows, read back from the window's backing store,
// so that a part of the page left out of a repaint shows up.
QImage OnScreen(QWidget* w) {
  QTest::qWait(20);
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return w->screen()
      ->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
      .toImage();
}

TEST(CDraggerDriver, MoveStepsRepaintTheHandlesOnScreen) {
  DriverPage p;
  TestTarget* t = p.AddTarget(100, 80, 100, 40);
  const QRgb white = Rgb(ui::kWhite), black = Rgb(ui::kBlack);
  Press(t, {1, 1});
  ASSERT_EQ(OnScreen(p.page.get()).pixel(94, 74), black);
  // Two steps before the window system repaints, then one after.
  Move(p.page.get(), {21, 11});
  Move(p.page.get(), {51, 41});
  QImage shown = OnScreen(p.page.get());
  Move(p.page.get(), {151, 131});
  Release(p.page.get(), {151, 131});
  const QImage last = OnScreen(p.page.get());
  EXPECT_EQ(t->geometry(), QRect(150, 130, 100, 40));
  struct Case {
    const QImage* image;
    QPoint at;
    QRgb color;
  } cases[] = {
      // First look: the handles painted at the press are gone, those of the
      // target at (50, 40) are shown.
      {&shown, {94, 74}, white},
      {&shown, {147, 74}, white},
      {&shown, {203, 123}, white},
      {&shown, {123, 53}, white},
      {&shown, {45, 35}, black},
      {&shown, {153, 83}, black},
      // Last look: the target at (150, 130).
      {&last, {45, 35}, white},
      {&last, {153, 83}, white},
      {&last, {145, 125}, black},
      {&last, {198, 125}, black},
      {&last, {253, 173}, black},
      {&last, {60, 45}, white},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.image->pixel(c.at), c.color)
        << (c.image == &shown ? "first " : "last ") << c.at.x() << "," << c.at.y();
}

TEST(CDraggerDriver, BindingAnotherTargetRestoresThePreviousOne) {
  DriverPage p;
  TestTarget* a = p.AddTarget(10, 10, 50, 20);
  TestTarget* b = p.AddTarget(100, 100, 50, 20);
  a->setMousePointer(ui::ccCross);
  Press(a, {1, 1});
  Release(p.page.get(), InWindow(a, {1, 1}));
  Press(b, {1, 1});
  EXPECT_EQ(p.driver.Target(), b);
  EXPECT_TRUE(a->Enabled());
  EXPECT_EQ(a->MousePointer(), ui::ccCross);
  EXPECT_EQ(a->toolbarCalls, 1);
  EXPECT_FALSE(b->Enabled());
  Release(p.page.get(), InWindow(b, {1, 1}));
}

TEST(CDraggerDriver, BindingNoTargetReleasesTheCurrentOneAndFails) {
  DriverPage p;
  TestTarget* t = p.AddTarget(10, 10, 50, 20);
  p.driver.BindTarget(t, 0, 0);
  EXPECT_FALSE(t->Enabled());
  try {
    p.driver.BindTarget(nullptr, 0, 0);
    FAIL() << "no error";
  } catch (const automation::Error& e) {
    EXPECT_EQ(e.Number(), 91);
  }
  EXPECT_EQ(p.driver.Target(), nullptr);
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(t->toolbarCalls, 1);
}

TEST(CDraggerDriver, ADestroyedTargetIsForgotten) {
  DriverPage p;
  TestTarget* t = p.AddTarget(10, 10, 50, 20);
  p.driver.BindTarget(t, 0, 0);
  delete t;
  EXPECT_EQ(p.driver.Target(), nullptr);
  EXPECT_EQ(p.driver.TargethWnd(), 0);
  EXPECT_FALSE(p.driver.IsResizeCtrlVertex(5, 5));
  Move(p.page.get(), {30, 30});
  p.driver.UnBindTarget();
}

}  // namespace
}  // namespace tfcanvas
