#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "platform/automation/Error.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"

namespace {

// Handlers that fail must not end the process: the error is reported and the
// next event is handled as usual.
struct EventDispatchTest : ::testing::Test {
  void SetUp() override {
    surface.setObjectName("page");
    surface.resize(80, 60);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
  }
  ui::Surface surface;
  ui::ScriptedModal modal;
};

TEST_F(EventDispatchTest,
       ErrorsOfMouseAndKeyHandlersAreReportedOnStandardErrorAndTheProgramGoesOn) {
  int ups = 0;
  QObject::connect(&surface, &ui::Control::MouseUp, [&](int, int, float, float) {
    ++ups;
    automation::Raise(automation::err::InvalidPropertyValue);
  });
  QObject::connect(&surface, &ui::Control::KeyDown,
                   [](int&, int) { throw std::length_error("vector too long"); });
  QObject::connect(&surface, &ui::Control::Click, [] { throw 42; });

  testing::internal::CaptureStderr();
  QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::keyClick(&surface, Qt::Key_A);
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(ups, 2);
  EXPECT_NE(
      err.find("error 380 in the MouseUp handler of ui::Surface \"page\": Invalid property value"),
      std::string::npos)
      << err;
  EXPECT_NE(err.find("in the KeyDown handler of ui::Surface \"page\": vector too long"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("in the Click handler"), std::string::npos) << err;
}

TEST_F(EventDispatchTest, TheSeamShowsTheErrorOnlyWhenTheHostAsksForIt) {
  ui::ScopedModal scope(modal);
  QObject::connect(&surface, &ui::Control::MouseDown,
                   [](int, int, float, float) { automation::Raise(automation::err::Overflow); });
  testing::internal::CaptureStderr();
  QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(modal.Questions().empty());

  modal.setShowsHandlerErrors(true);
  QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(5, 5));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(modal.Questions().size(), 1u);
  const auto& q = modal.LastQuestion();
  EXPECT_EQ(q.kind, ui::ScriptedModal::Kind::MessageBox);
  EXPECT_EQ(q.text, "Run-time error '6':\n\nOverflow");
  EXPECT_EQ(q.buttons, ui::MessageBoxButtons::vbOKOnly);
  EXPECT_EQ(q.icon, ui::MessageBoxIcon::vbCritical);
}

TEST_F(EventDispatchTest, PaintResizeAndToolBarHandlersAreGuardedToo) {
  int paints = 0;
  QObject::connect(&surface, &ui::Surface::Paint, [&] {
    ++paints;
    automation::Raise(automation::err::SubscriptOutOfRange);
  });
  QObject::connect(&surface, &ui::Control::Resize,
                   [] { automation::Raise(automation::err::TypeMismatch); });
  ui::ToolBar bar;
  ui::ToolButton* button = bar.AddButton("tbNewTxt", "T");
  QObject::connect(&bar, &ui::ToolBar::ButtonClick,
                   [](ui::ToolButton*) { automation::Raise(automation::err::ObjectNotSet); });
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

  testing::internal::CaptureStderr();
  surface.Invalidate(true);
  QTest::qWait(20);
  surface.resize(90, 70);
  QTest::mouseClick(button, Qt::LeftButton);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GE(paints, 1);
  EXPECT_NE(err.find("error 9 in the Paint handler"), std::string::npos) << err;
  EXPECT_NE(err.find("error 13 in the Resize handler"), std::string::npos) << err;
  EXPECT_NE(err.find("error 91 in the ButtonClick handler of ui::ToolBar"), std::string::npos)
      << err;
}

}  // namespace
