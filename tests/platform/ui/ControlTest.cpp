#include <gtest/gtest.h>

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "platform/automation/Display.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Window.h"

namespace {

TEST(ScreenMetricsTest, TwipsPerPixelComeFromTheScreen) {
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
  ASSERT_TRUE(dpi == 96 || dpi == 120) << "the test runs at 96 and at 120 dpi, got " << dpi;
  // The run's screen description must really take effect (a lost variable
  // once left the 120 dpi run at 96 dpi with a scaled pixel ratio).
  if (qEnvironmentVariable("QT_QPA_PLATFORM").contains("dpi120")) {
    EXPECT_EQ(dpi, 120);
  }
  EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
  const double expected = dpi == 96 ? 15.0 : 12.0;
  EXPECT_EQ(ui::ScreenTwipsPerPixelX(), expected);
  EXPECT_EQ(ui::ScreenTwipsPerPixelY(), expected);
  ui::InstallScreenMetrics();
  EXPECT_EQ(automation::TwipsPerPixelX(), expected);
  EXPECT_EQ(automation::TwipsPerPixelY(), expected);
}

TEST(ControlTest, PlacementIsInTheContainersUnit) {
  const double tpp = ui::ScreenTwipsPerPixelX();
  ui::Control form;
  form.resize(400, 300);
  auto* child = new ui::Control(&form);

  child->Move(10 * tpp, 20 * tpp, 30 * tpp, 40 * tpp);  // the form is in twips
  EXPECT_EQ(child->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(child->Width(), 30 * tpp);

  form.setScaleMode(ui::ScaleModeCode::smPixels);
  EXPECT_EQ(child->Left(), 10);
  child->setLeft(12.5);  // half to even
  child->setTop(13.5);
  child->setWidth(7);
  child->setHeight(8);
  EXPECT_EQ(child->geometry(), QRect(12, 14, 7, 8));
  EXPECT_THROW(child->setWidth(-1), std::exception);

  // A plain widget as container counts as twips.
  QWidget plain;
  ui::Control onPlain(&plain);
  onPlain.setLeft(3 * tpp);
  EXPECT_EQ(onPlain.x(), 3);
}

TEST(ControlTest, ScaleConversions) {
  const double tpp = ui::ScreenTwipsPerPixelX();
  EXPECT_EQ(ui::Control::ScaleX(10, ui::ScaleModeCode::smPixels, ui::ScaleModeCode::smTwips),
            10 * tpp);
  EXPECT_EQ(ui::Control::ScaleY(1440, ui::ScaleModeCode::smTwips, ui::ScaleModeCode::smInches), 1);
  EXPECT_EQ(ui::Control::ScaleX(1, ui::ScaleModeCode::smInches, ui::ScaleModeCode::smPoints), 72);
  EXPECT_THROW(ui::Control::ScaleX(1, ui::ScaleModeCode::smUser, ui::ScaleModeCode::smTwips),
               std::exception);
}

TEST(ControlTest, CursorCodesMapToQtCursors) {
  QWidget form;
  ui::Control c(&form);
  const std::vector<std::pair<int, Qt::CursorShape>> cases = {
      {1, Qt::ArrowCursor},   {2, Qt::CrossCursor},     {6, Qt::SizeBDiagCursor},
      {7, Qt::SizeVerCursor}, {8, Qt::SizeFDiagCursor}, {9, Qt::SizeHorCursor},
  };
  for (const auto& [code, shape] : cases) {
    c.setMousePointer(code);
    EXPECT_EQ(c.MousePointer(), code);
    EXPECT_EQ(c.cursor().shape(), shape) << code;
  }
  c.setMousePointer(0);
  EXPECT_FALSE(c.testAttribute(Qt::WA_SetCursor));
  EXPECT_THROW(c.setMousePointer(42), std::exception);
}

TEST(ControlTest, ContainerOwnerAndHandles) {
  ui::Control form;
  auto* page = new ui::Surface(&form);
  auto* element = new ui::Control(page);
  auto* loose = new QWidget(&form);
  auto* onLoose = new ui::Control(loose);

  EXPECT_NE(element->hWnd(), 0);
  EXPECT_NE(element->hWnd(), page->hWnd());
  EXPECT_EQ(ui::Control::FromHandle(element->hWnd()), element);
  EXPECT_EQ(element->container(), page);
  EXPECT_EQ(element->ContainerHandle(), page->hWnd());
  EXPECT_EQ(onLoose->ContainerHandle(), 0);  // its container is no control
  EXPECT_EQ(element->ControlsOfOwner(), (std::vector<ui::Control*>{page, element, onLoose}));

  const int32_t gone = element->hWnd();
  delete element;
  EXPECT_EQ(ui::Control::FromHandle(gone), nullptr);
}

TEST(ControlTest, ZOrderAndEnabled) {
  ui::Control form;
  auto* a = new ui::Control(&form);
  auto* b = new ui::Control(&form);
  a->ZOrder(0);
  EXPECT_EQ(form.children().last(), a);
  a->ZOrder(1);
  EXPECT_EQ(form.children().first(), a);
  (void)b;

  form.setEnabled(false);
  EXPECT_TRUE(a->Enabled()) << "its own flag is kept while the parent is disabled";
  a->setEnabled(false);
  form.setEnabled(true);
  EXPECT_FALSE(a->Enabled());
}

TEST(WindowTest, PointMappingAndScreenRectangles) {
  ui::Control form;
  form.setGeometry(100, 50, 300, 200);
  auto* child = new ui::Control(&form);
  child->setGeometry(20, 30, 40, 10);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  const QPoint origin = form.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(ui::ClientToScreen(child, QPoint(1, 2)), origin + QPoint(21, 32));
  EXPECT_EQ(ui::ScreenToClient(child, origin + QPoint(21, 32)), QPoint(1, 2));
  const automation::Rect r = ui::ScreenRectOf(child);
  EXPECT_EQ(r,
            (automation::Rect{origin.x() + 20, origin.y() + 30, origin.x() + 60, origin.y() + 40}));
}

TEST(WindowTest, SuspendAndResumeNest) {
  QWidget w;
  ui::SuspendDrawing(&w);
  ui::SuspendDrawing(&w);
  ui::ResumeDrawing(&w);
  EXPECT_FALSE(w.updatesEnabled());
  ui::ResumeDrawing(&w);
  EXPECT_TRUE(w.updatesEnabled());
  ui::ResumeDrawing(&w);  // unbalanced: harmless
  EXPECT_TRUE(w.updatesEnabled());
}

TEST(WindowTest, DoEventsRunsPendingEvents) {
  bool ran = false;
  QMetaObject::invokeMethod(
      qApp, [&] { ran = true; }, Qt::QueuedConnection);
  ui::DoEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
