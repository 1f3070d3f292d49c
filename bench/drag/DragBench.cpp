// Costs of the drag engine on a 4000 x 3000 page: one ruler-drag step (new
// border list and a full redraw of rulers and page) against plain QPainter
// drawing the same table, one snapped move step with 1,000 controls on the
// page against 10, and the re-snap at the end of a ruler drag with 5,000
// controls against 1,000; and a move step with its repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BestTimes.h"
#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/CellGeometry.h"
#include "designer/drag/IDragTarget.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Surface.h"

namespace {

using tfcanvas::CDraggerCellLayoutEx;
using tfcanvas::CDraggerDriver;

constexpr int kPageW = 4000, kPageH = 3000, kRulerW = 30, kRulerH = 20;

class Target : public ui::Control, public tfcanvas::IDragTarget {
public:
  using ui::Control::Control;
  ui::Control* DragControl() override { return this; }
  void BindStyleToolBar(ui::ToolBar*) override {}
};

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
void PressAt(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void MoveTo(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}
void ReleaseAt(QWidget* w, QPoint at) {
  Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The canvas as the design surface sets it up: page, two rulers, driver and
// scaled cell layout, with `controls` element-sized controls spread on cells.
struct Canvas {
  explicit Canvas(int controls) {
    window.resize(kPageW + kRulerW, kPageH + kRulerH);
    top = new ui::Surface(&window);
    left = new ui::Surface(&window);
    page = new ui::Surface(&window);
    top->setGeometry(kRulerW, 0, kPageW, kRulerH);
    left->setGeometry(0, kRulerH, kRulerW, kPageH);
    page->setGeometry(kRulerW, kRulerH, kPageW, kPageH);
    layout.SetDriver(page, &driver);
    layout.SetScaleHeader(top, left);
    layout.Start();
    for (int k = 0; k < controls; ++k) {
      auto* c = new Target(page);
      const int col = k % 70, row = (k / 70) % 130;
      c->Move(-1 + 55 * col, -1 + 22 * row, 56, 23);
      targets.push_back(c);
    }
    // Shown, as on screen: geometry changes of hidden widgets take another
    // path through Qt (posted move and resize events).
    window.show();
    QCoreApplication::processEvents();
  }

  QWidget window;
  ui::Surface* top;
  ui::Surface* left;
  ui::Surface* page;
  CDraggerDriver driver;
  CDraggerCellLayoutEx layout;
  std::vector<Target*> targets;
};

void BM_RulerDragStep(benchmark::State& state) {
  Canvas canvas(1000);
  PressAt(canvas.top, {55, 5});
  int i = 0;
  for (auto _ : state) MoveTo(canvas.top, {(i++ & 1) ? 75 : 65, 5});
  ReleaseAt(canvas.top, {65, 5});
}

// The floor: the same table drawn straight with QPainter (fills, drawLine,
// drawText) into images of the same sizes.
void BM_QPainterFloor(benchmark::State& state) {
  QImage page(kPageW, kPageH, QImage::Format_RGB32);
  QImage top(kPageW, kRulerH, QImage::Format_RGB32);
  QImage left(kRulerW, kPageH, QImage::Format_RGB32);
  const QColor face = ui::ToQColor(ui::kButtonFace);
  QFont font;
  font.setPointSizeF(12);
  for (auto _ : state) {
    QPainter pp(&page), pt(&top), pl(&left);
    pp.fillRect(page.rect(), Qt::white);
    pt.fillRect(top.rect(), face);
    pl.fillRect(left.rect(), face);
    pt.setPen(Qt::black);
    pl.setPen(Qt::black);
    pt.drawRect(0, -1, kPageW, kRulerH);
    pl.drawRect(-1, 0, kRulerW, kPageH);
    pt.setFont(font);
    pl.setFont(font);
    pp.setPen(face);
    int prev = -1;
    for (int x = 54, n = 1; prev < kPageW; prev = x, x += 55, ++n) {
      pt.setPen(Qt::black);
      pt.drawText(QPointF((prev + x) / 2 - 6, 15),
                  QString::fromStdString(tfcanvas::CellGeometry::ColumnName(n)));
      if (x >= kPageW) break;
      pt.drawLine(x + 1, 0, x + 1, kRulerH - 1);
      pt.setPen(Qt::white);
      pt.drawLine(x + 2, 0, x + 2, kRulerH - 1);
      pp.drawLine(x, 0, x, kPageH - 1);
    }
    prev = -1;
    for (int y = 21, n = 1; prev < kPageH; prev = y, y += 22, ++n) {
      pl.setPen(Qt::black);
      pl.drawText(QPointF(8, (prev + y) / 2 + 6), QString::number(n));
      if (y >= kPageH) break;
      pl.drawLine(0, y + 1, kRulerW - 1, y + 1);
      pl.setPen(Qt::white);
      pl.drawLine(0, y + 2, kRulerW - 1, y + 2);
      pp.drawLine(0, y, kPageW - 1, y);
    }
    benchmark::DoNotOptimize(page.constBits());
  }
}

void BM_MoveStep(benchmark::State& state) {
  Canvas canvas(static_cast<int>(state.range(0)));
  Target* t = canvas.targets.front();
  canvas.driver.BindTarget(t, 0, 0);
  int i = 0;
  for (auto _ : state) MoveTo(canvas.page, {(i++ & 1) ? 90 : 30, 30});
  ReleaseAt(canvas.page, {30, 30});
  if (t->Left() != 54 && t->Left() != 109) state.SkipWithError("the move did not snap");
}

// The same step with the repaint that follows it on screen: only the handle
// squares and the target's old and new places are repainted, not the page.
void BM_MoveStepRepainted(benchmark::State& state) {
  Canvas canvas(1000);
  Target* t = canvas.targets.front();
  canvas.driver.BindTarget(t, 0, 0);
  QCoreApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    MoveTo(canvas.page, {(i++ & 1) ? 90 : 30, 30});
    QCoreApplication::processEvents();
  }
  ReleaseAt(canvas.page, {30, 30});
}

void BM_Resnap(benchmark::State& state) {
  Canvas canvas(static_cast<int>(state.range(0)));
  canvas.driver.BindTarget(canvas.targets.front(), 0, 0);
  ReleaseAt(canvas.page, {0, 0});
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Alternately widen and narrow column B by 20 pixels.
    const bool widen = (i++ & 1) == 0;
    const int grab = widen ? 109 : 129;
    PressAt(canvas.top, {grab, 5});
    MoveTo(canvas.top, {widen ? grab + 20 : grab - 20, 5});
    QCoreApplication::processEvents();
    state.ResumeTiming();
    ReleaseAt(canvas.top, {grab, 5});
  }
}

// Three short repetitions each; the ratios use the fastest repetition, which
// is the least disturbed by other load on the machine.
BENCHMARK(BM_QPainterFloor)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_RulerDragStep)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_MoveStep)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_MoveStepRepainted)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_Resnap)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  times.PrintTarget("ruler_drag_step_vs_qpainter", "BM_RulerDragStep", "BM_QPainterFloor", 1.0);
  times.PrintTarget("move_step_1000_vs_10", "BM_MoveStep/1000", "BM_MoveStep/10", 1.5);
  times.PrintTarget("resnap_5000_vs_1000", "BM_Resnap/5000", "BM_Resnap/1000", 6.0);
  benchmark::Shutdown();
  return 0;
}
