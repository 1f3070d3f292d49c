#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include "platform/automation/Error.h"
#include "platform/ui/DesignMode.h"
#include "platform/ui/FlatScrollBar.h"
#include "platform/ui/ImageList.h"

namespace ui {
namespace {

TEST(DesignMode, TheNearestMarkedContainerDecides) {
  QWidget designer;
  auto* form = new QWidget(&designer);
  auto* control = new QWidget(form);
  EXPECT_FALSE(InDesignMode(control));
  SetDesignMode(&designer, true);
  EXPECT_TRUE(InDesignMode(control));
  SetDesignMode(form, false);  // a running form inside a designer
  EXPECT_FALSE(InDesignMode(control));
  EXPECT_TRUE(InDesignMode(&designer));
  EXPECT_FALSE(InDesignMode(nullptr));
}

TEST(FlatScrollBar, ValuesSetByCodeChangeAndThumbDragsScroll) {
  FlatScrollBar bar;
  bar.setOrientation(1);
  EXPECT_EQ(bar.Orientation(), 1);
  EXPECT_EQ(bar.orientation(), Qt::Horizontal);
  bar.setOrientation(5);  // any other code is vertical
  EXPECT_EQ(bar.Orientation(), 0);
  bar.setOrientation(1);
  bar.resize(200, 18);
  bar.setMax(100);
  bar.setLargeChange(10);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QSignalSpy changes(&bar, &FlatScrollBar::Change);
  QSignalSpy scrolls(&bar, &FlatScrollBar::Scroll);
  bar.setValue(30);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(scrolls.count(), 0);

  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = Qt::Horizontal;
  option.minimum = bar.Min();
  option.maximum = bar.Max();
  option.sliderPosition = option.sliderValue = bar.Value();
  option.pageStep = bar.LargeChange();
  const QRect thumb =
      bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, thumb.center());
  QTest::mouseMove(&bar, thumb.center() + QPoint(40, 0));
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, thumb.center() + QPoint(40, 0));
  EXPECT_GT(bar.Value(), 30);
  EXPECT_GE(scrolls.count(), 1);

  // A maximum below the value pulls the value down and tells so.
  changes.clear();
  bar.setMax(10);
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_EQ(changes.count(), 1);
}

TEST(ImageList, PicturesAreNumberedFromOne) {
  ImageList images;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  EXPECT_EQ(images.Add(red), 1);
  EXPECT_TRUE(images.Has(1));
  EXPECT_FALSE(images.Has(0));
  EXPECT_FALSE(images.Has(2));
  EXPECT_EQ(images.Picture(1).pixel(0, 0), qRgb(255, 0, 0));
  for (int32_t bad : {0, 2, -1}) {
    try {
      (void)images.Picture(bad);
      ADD_FAILURE() << bad;
    } catch (const automation::Error& e) {
      EXPECT_EQ(e.Number(), 9);
    }
  }
}

}  // namespace
}  // namespace ui
