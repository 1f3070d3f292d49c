#include "designer/widgets/epScrollBar.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "platform/automation/Display.h"
#include "platform/ui/ControlLayer.h"
#include "platform/ui/DesignMode.h"
#include "tests/designer/widgets/WidgetTestSupport.h"
#include "tests/support/ErrorOf.h"

namespace tfcanvas {
namespace {

using namespace widgettest;
using testsupport::ErrorOf;

// A form with a 300 x 200 picture area holding three children and a bar
// below it.
struct Scrolled {
  Scrolled() {
    form = std::make_unique<QWidget>();
    form->resize(600, 400);
    area = new ui::Surface(form.get());
    area->setGeometry(0, 0, 300, 200);
    for (QRect r : {QRect(10, 10, 100, 30), QRect(200, 50, 300, 30), QRect(50, 120, 60, 30)}) {
      auto* child = new QWidget(area);
      child->setGeometry(r);
      children.push_back(child);
    }
    bar = new epScrollBar(form.get());
    bar->setGeometry(0, 220, 300, 40);
    ShowAndWait(form.get());
  }
  std::vector<int> Lefts() const {
    std::vector<int> x;
    for (QWidget* c : children) x.push_back(c->x());
    return x;
  }

  std::unique_ptr<QWidget> form;
  ui::Surface* area;
  std::vector<QWidget*> children;
  epScrollBar* bar;
};

TEST(epScrollBar, RangeFollowsTheVisibleChildrenWithItsMargin) {
  Scrolled s;
  s.bar->Init(s.area);
  EXPECT_EQ(s.area->ScaleMode(), ui::ScaleModeCode::smPixels);
  EXPECT_TRUE(s.bar->Scrollable());
  EXPECT_EQ(s.bar->Extent(), 510);
  EXPECT_EQ(s.bar->InnerBar()->Max(), 210);
  EXPECT_EQ(s.bar->InnerBar()->LargeChange(), 124);
  EXPECT_EQ(s.bar->InnerBar()->SmallChange(), 18);

  // A hidden child does not count; all inside: nothing to scroll.
  s.children[1]->hide();
  s.bar->Init(s.area);
  EXPECT_FALSE(s.bar->Scrollable());
  EXPECT_EQ(s.bar->InnerBar()->Max(), s.bar->InnerBar()->Min());
  EXPECT_EQ(s.bar->InnerBar()->SmallChange(), 1);
  EXPECT_EQ(s.bar->InnerBar()->LargeChange(), 1);
}

TEST(epScrollBar, AnExactFitIsNotScrollable) {
  // With its margin the widest child reaches the container's edge: nothing
  // to scroll; a pixel more scrolls by one.
  struct Case {
    int right;
    bool scrollable;
    int maximum;
  } cases[] = {{290, false, 0}, {291, true, 1}};
  for (const auto& c : cases) {
    Scrolled s;
    s.children[1]->setGeometry(200, 50, c.right - 200, 30);
    s.bar->Init(s.area);
    EXPECT_EQ(s.bar->Extent(), c.right + 10) << c.right;
    EXPECT_EQ(s.bar->Scrollable(), c.scrollable) << c.right;
    EXPECT_EQ(s.bar->InnerBar()->Max(), c.maximum) << c.right;
  }
}

TEST(epScrollBar, ControlsHeldInLayersCountWhenShownAndAllMove) {
  // The design canvas keeps its controls in layers: a hidden control far
  // right shares a layer with the shown ones and still does not count.
  Scrolled s;
  for (QWidget* c : s.children) c->hide();
  std::vector<ui::Control*> controls;
  for (QRect r : {QRect(10, 10, 100, 30), QRect(150, 50, 100, 30), QRect(2000, 0, 100, 30)}) {
    auto* c = new ui::Control(ui::ControlLayer::ParentFor(s.area));
    c->setGeometryInContainer(r);
    c->show();
    controls.push_back(c);
  }
  controls[2]->hide();
  ASSERT_EQ(ui::ControlLayer::Of(controls[2]), ui::ControlLayer::Of(controls[0]));
  s.bar->Init(s.area);
  EXPECT_EQ(s.bar->Extent(), 260);
  EXPECT_FALSE(s.bar->Scrollable());

  controls[1]->setGeometryInContainer({150, 50, 350, 30});
  s.bar->Init(s.area);
  EXPECT_EQ(s.bar->Extent(), 510);
  s.bar->InnerBar()->setValue(50);
  std::vector<int> lefts;
  for (ui::Control* c : controls) lefts.push_back(c->GeometryInContainer().x());
  EXPECT_EQ(lefts, (std::vector<int>{-40, 100, 1950}));
}

TEST(epScrollBar, ScrollingMovesEveryChildByTheChange) {
  Scrolled s;
  s.children[2]->hide();
  s.bar->Init(s.area);
  QSignalSpy changes(s.bar, &epScrollBar::OnValueChange);
  s.bar->InnerBar()->setValue(50);
  EXPECT_EQ(s.Lefts(), (std::vector<int>{-40, 150, 0}));
  SaveForLooking(s.form->grab().toImage(), "epScrollBar_form");
  s.bar->InnerBar()->setValue(20);
  EXPECT_EQ(s.Lefts(), (std::vector<int>{-10, 180, 30}));
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes[0][0].toInt(), 50);
  EXPECT_EQ(changes[1][0].toInt(), 20);
  EXPECT_EQ(s.bar->value(), 20);

  // A click on the groove right of the thumb pages by the large change.
  const int before = s.bar->value();
  Press(s.bar->InnerBar(), {s.bar->InnerBar()->width() - 20, 5});
  Release(s.bar->InnerBar(), {s.bar->InnerBar()->width() - 20, 5});
  EXPECT_EQ(s.bar->value(), before + s.bar->InnerBar()->LargeChange());
  EXPECT_EQ(s.children[0]->x(), 10 - s.bar->value());
}

TEST(epScrollBar, ContainerResizeKeepsTheShiftInTheExtent) {
  Scrolled s;
  s.bar->Init(s.area);
  s.bar->InnerBar()->setValue(50);
  s.area->resize(350, 200);
  EXPECT_EQ(s.bar->Extent(), 510);
  EXPECT_EQ(s.bar->InnerBar()->Max(), 160);
  s.area->resize(600, 200);
  EXPECT_FALSE(s.bar->Scrollable());
}

TEST(epScrollBar, InitTakesOnlyAPictureAreaAndIgnoresScrollsBeforeIt) {
  Scrolled s;
  QSignalSpy changes(s.bar, &epScrollBar::OnValueChange);
  s.bar->InnerBar()->setMax(100);
  s.bar->InnerBar()->setValue(30);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(s.Lefts(), (std::vector<int>{10, 200, 50}));
  QWidget plain;
  EXPECT_EQ(ErrorOf([&] { s.bar->Init(&plain); }), 13);
  EXPECT_EQ(ErrorOf([&] { s.bar->Init(nullptr); }), 424);
  s.bar->InnerBar()->setValue(40);
  EXPECT_EQ(changes.count(), 0);
}

TEST(epScrollBar, AutoSizeKeepsTheThicknessAt270Twips) {
  Scrolled s;
  const int thick = static_cast<int>(std::lround(270 / automation::TwipsPerPixelY() - 0.01));
  EXPECT_EQ(s.bar->height(), thick);
  s.bar->resize(300, 90);
  EXPECT_EQ(s.bar->height(), thick);
  EXPECT_EQ(s.bar->InnerBar()->geometry(), QRect(0, 0, 300, thick));
  std::vector<std::string> changed;
  s.bar->setChangeSink([&](std::string_view n) { changed.emplace_back(n); });
  s.bar->setAutoSize(false);
  s.bar->resize(300, 90);
  EXPECT_EQ(s.bar->height(), 90);
  EXPECT_EQ(changed, (std::vector<std::string>{"AutoSize"}));
}

TEST(epScrollBar, OrientationIsADesignTimeProperty) {
  Scrolled s;
  EXPECT_EQ(ErrorOf([&] { (void)s.bar->Orientation(); }), 393);
  EXPECT_EQ(ErrorOf([&] { s.bar->setOrientation(0); }), 382);
  ui::SetDesignMode(s.form.get(), true);
  std::vector<std::string> changed;
  s.bar->setChangeSink([&](std::string_view n) { changed.emplace_back(n); });
  EXPECT_EQ(s.bar->Orientation(), 1);
  s.bar->setAutoSize(false);
  s.bar->resize(300, 30);
  changed.clear();
  s.bar->setOrientation(0);
  EXPECT_EQ(s.bar->Orientation(), 0);
  EXPECT_EQ(s.bar->size(), QSize(30, 300));
  EXPECT_EQ(s.bar->InnerBar()->orientation(), Qt::Vertical);
  EXPECT_EQ(changed, (std::vector<std::string>{"Orientation"}));
  s.bar->setOrientation(7);  // any value but 1 is vertical: no change
  EXPECT_EQ(changed.size(), 1u);
  // Vertical bars scroll downwards.
  s.bar->Init(s.area);
  EXPECT_EQ(s.bar->Extent(), 160);
  EXPECT_FALSE(s.bar->Scrollable());
}

}  // namespace
}  // namespace tfcanvas
