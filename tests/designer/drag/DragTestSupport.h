#pragma once

#include <QTest>
#include <QWindow>
#include <memory>

#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/IDragTarget.h"
#include "platform/automation/Display.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Control.h"
#include "platform/ui/Surface.h"

namespace tfcanvas::testing {

// Stands in for the element control: a plain control that records how the
// driver treats its style toolbar.
class TestTarget : public ui::Control, public IDragTarget {
public:
  explicit TestTarget(QWidget* parent) : ui::Control(parent) {
    setScaleMode(ui::ScaleModeCode::smPixels);
  }
  ui::Control* DragControl() override { return this; }
  void BindStyleToolBar(ui::ToolBar* styleToolbar) override {
    ++toolbarCalls;
    lastToolbar = styleToolbar;
  }
  int toolbarCalls = 0;
  ui::ToolBar* lastToolbar = reinterpret_cast<ui::ToolBar*>(1);
};

// Real input through the window system, so that Qt's own routing (a press
// on a child, moves after the child disabled itself) is what the code sees.
// Points are in the coordinates of `w`.
inline QWindow* WindowOf(QWidget* w) {
  return w->window()->windowHandle();
}
inline QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}
inline void Move(QWidget* w, QPoint p) {
  QTest::mouseMove(WindowOf(w), InWindow(w, p));
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}

inline QRgb Rgb(uint32_t color) {
  return ui::ToQColor(color).rgb();
}

// A shown page surface whose targets bind the driver on a press, the way the
// design canvas does (twips of the target's client area).
struct DriverPage {
  explicit DriverPage(int width = 400, int height = 300) {
    page = std::make_unique<ui::Surface>();
    page->setScaleMode(ui::ScaleModeCode::smPixels);
    page->resize(width, height);
    page->setBackColor(ui::kWhite);
    page->show();
    (void)QTest::qWaitForWindowExposed(page.get());
  }

  TestTarget* AddTarget(int left, int top, int width, int height) {
    auto* t = new TestTarget(page.get());
    t->Move(left, top, width, height);
    t->show();
    QObject::connect(t, &ui::Control::MouseDown, t, [this, t](int, int, float x, float y) {
      driver.BindTarget(t, x * float(automation::TwipsPerPixelX()),
                        y * float(automation::TwipsPerPixelY()));
    });
    return t;
  }

  std::unique_ptr<ui::Surface> page;
  CDraggerDriver driver;
};

}  // namespace tfcanvas::testing
