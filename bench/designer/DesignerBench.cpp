// Costs of the designer control: Init on 5,000 elements against 1,000 and
// against raw QPainter drawing the same 1,000 pictures; the end of a ruler
// border drag with 5,000 elements against 1,000; one move step of the
// selected element with its repaint on a page of 1,000 against 10; and
// opening a 5,000-element layout file against Qt's form loader opening the
// same elements as a .ui form; an undo step, a group drag step, Ctrl+A, a
// zoom change against a full repaint of the page, and the undo stack's
// memory. Prints "TARGET <name> <measured> <limit>", met when measured <=
// limit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QUiLoader>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

#include <QUndoStack>

#include "bench/support/BestTimes.h"
#include "designer/edit/EditModel.h"
#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/CStrings.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/DesignerInternals.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/tfDesigner.h"
#include "platform/automation/Display.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"

namespace {

using tfcanvas::CEntityElement;
using tfcanvas::CEntityLabel;
using tfcanvas::tfDesigner;

// The page holds 70 elements a row, each on one cell of 55 x 22 pixels.
constexpr int kPerRow = 70;
constexpr int kCellW = 55, kCellH = 22;
constexpr int kElementW = 56, kElementH = 23;
constexpr int kDesignerW = 35 + kPerRow * kCellW + 10;
constexpr int kDesignerH = 20 + 80 * kCellH;

QRect PlaceOf(int k) {
  return {-1 + kCellW * (k % kPerRow), -1 + kCellH * (k / kPerRow), kElementW, kElementH};
}
std::string TextOf(int k) {
  return "存货 " + std::to_string(k);
}

std::shared_ptr<CEntityLabel> MakeLabel(int elements) {
  auto label = std::make_shared<CEntityLabel>();
  label->setBillWidth(kPerRow * kCellW);
  label->setBillHeight(kDesignerH - 40);
  const double tx = automation::TwipsPerPixelX(), ty = automation::TwipsPerPixelY();
  for (int k = 0; k < elements; ++k) {
    auto e = std::make_shared<CEntityElement>();
    const QRect r = PlaceOf(k);
    e->setName("e" + std::to_string(k));
    e->setTypeCode(tfcanvas::betLabel);
    e->setValue(TextOf(k));
    e->setBorder(1);
    e->setBackColor(static_cast<int32_t>(ui::kWhite));
    e->SetBound(static_cast<int32_t>(r.x() * tx), static_cast<int32_t>(r.y() * ty),
                static_cast<int32_t>(r.width() * tx), static_cast<int32_t>(r.height() * ty));
    label->BillElements()->Add(automation::Variant(e));
  }
  return label;
}

// A shown designer, as a host places it.
struct Host {
  Host() {
    designer.resize(kDesignerW, kDesignerH);
    designer.show();
    QCoreApplication::processEvents();
  }
  void Show(const std::shared_ptr<CEntityLabel>& label) {
    designer.Init(label);
    QCoreApplication::processEvents();
  }
  ui::Surface* page() { return tfcanvas::CanvasOf(designer)->picMain(); }
  tfDesigner designer;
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

void BM_Init(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  for (auto _ : state) host.Show(label);
  if (tfcanvas::CanvasOf(host.designer)->ElementControlCount() != state.range(0))
    state.SkipWithError("not every element got a control");
}

// The floor: the same pictures (white box, text, frame) drawn straight with
// QPainter into one image of the page's size.
void BM_QPainterPictures(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QImage page(kDesignerW - 35, kDesignerH - 20, QImage::Format_RGB32);
  QFont font("宋体");
  font.setPointSizeF(9);
  std::vector<QString> texts;
  for (int k = 0; k < n; ++k) texts.push_back(QString::fromStdString(TextOf(k)));
  for (auto _ : state) {
    QPainter p(&page);
    p.fillRect(page.rect(), Qt::white);
    p.setFont(font);
    const int textHeight = p.fontMetrics().height();
    for (int k = 0; k < n; ++k) {
      const QRect r = PlaceOf(k);
      p.fillRect(r, Qt::white);
      p.setPen(Qt::black);
      p.drawText(r.x() + 2, r.y() + (r.height() - textHeight) / 2 + p.fontMetrics().ascent(),
                 texts[static_cast<std::size_t>(k)]);
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(Qt::blue);
      p.drawLine(r.right() - 15, r.bottom() + 1, r.right() + 1, r.bottom() - 14);
    }
    benchmark::DoNotOptimize(page.constBits());
  }
}

// The release that ends a ruler drag: re-snap, every element written back,
// both scale lists stored into the label, and the repaint that follows.
void BM_RulerDragEnd(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  ui::Surface* ruler = tfcanvas::CanvasOf(host.designer)->picTop();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Alternately widen and narrow column B by 20 pixels.
    const bool widen = (i++ & 1) == 0;
    const int grab = widen ? 109 : 129;
    PressAt(ruler, {grab, 5});
    MoveTo(ruler, {widen ? grab + 20 : grab - 20, 5});
    QCoreApplication::processEvents();
    state.ResumeTiming();
    ReleaseAt(ruler, {grab, 5});
    QCoreApplication::processEvents();
  }
  if (label->ColScales()->Count() == 0) state.SkipWithError("the scales were not stored");
}

// One step of a drag of the selected element, snapped, written into the
// model, and repainted.
void BM_ElementMoveStep(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  tfcanvas::layoutField* control = tfcanvas::CanvasOf(host.designer)->ControlOf("e0");
  PressAt(control, {20, 10});
  QCoreApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    MoveTo(host.page(), {(i++ & 1) ? 80 : 20, 10});
    QCoreApplication::processEvents();
  }
  ReleaseAt(host.page(), {20, 10});
  const int32_t left = label->BillElement(1)->Left();
  if (left != static_cast<int32_t>(-1 * automation::TwipsPerPixelX()) &&
      left != static_cast<int32_t>(54 * automation::TwipsPerPixelX()))
    state.SkipWithError("the move was not written back");
}

// For comparison: the same step in plain Qt, one child widget among `n`
// moved a cell and the window repainted. Qt walks every sibling of the page
// on each repaint, so this grows with the count too.
void BM_QtChildMoveStep(benchmark::State& state) {
  struct Painted : QWidget {
    using QWidget::QWidget;
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
  };
  QWidget window;
  window.resize(kDesignerW, kDesignerH);
  auto* page = new Painted(&window);
  page->setGeometry(35, 20, kDesignerW - 35, kDesignerH - 20);
  std::vector<QWidget*> children;
  for (int k = 0; k < state.range(0); ++k) {
    auto* child = new Painted(page);
    child->setGeometry(PlaceOf(k));
    children.push_back(child);
  }
  window.show();
  QCoreApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    children.front()->move((i++ & 1) ? 54 : -1, -1);
    QCoreApplication::processEvents();
  }
}

// A layout file and a .ui form holding the same elements.
struct Files {
  explicit Files(int n) {
    layout = dir.filePath("layout.xml").toStdString();
    lumerak::SaveLabelFile(MakeLabel(n), layout);
    form = dir.filePath("form.ui");
    QFile out(form);
    out.open(QIODevice::WriteOnly);
    QString ui = QString(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
                     " <class>Page</class>\n <widget class=\"QWidget\" name=\"Page\">\n"
                     "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>%1</width>"
                     "<height>%2</height></rect></property>\n")
                     .arg(kDesignerW)
                     .arg(kDesignerH);
    for (int k = 0; k < n; ++k) {
      const QRect r = PlaceOf(k).translated(35, 20);
      ui += QString(
                "  <widget class=\"QLabel\" name=\"e%1\">\n"
                "   <property name=\"geometry\"><rect><x>%2</x><y>%3</y><width>%4</width>"
                "<height>%5</height></rect></property>\n"
                "   <property name=\"font\"><font><family>宋体</family><pointsize>9</pointsize>"
                "</font></property>\n"
                "   <property name=\"autoFillBackground\"><bool>true</bool></property>\n"
                "   <property name=\"frameShape\"><enum>QFrame::Box</enum></property>\n"
                "   <property name=\"text\"><string>%6</string></property>\n"
                "  </widget>\n")
                .arg(k)
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(QString::fromStdString(TextOf(k)));
    }
    ui += " </widget>\n</ui>\n";
    out.write(ui.toUtf8());
  }
  QTemporaryDir dir;
  std::string layout;
  QString form;
};

// Load, Init, and the designer rendered into an image.
void BM_OpenLayout(benchmark::State& state) {
  const Files files(static_cast<int>(state.range(0)));
  Host host;
  QImage image(kDesignerW, kDesignerH, QImage::Format_RGB32);
  for (auto _ : state) {
    host.designer.Init(lumerak::LoadLabelFile(files.layout));
    host.designer.render(&image);
  }
  if (tfcanvas::CanvasOf(host.designer)->ElementControlCount() != state.range(0))
    state.SkipWithError("not every element was shown");
}

// Qt's own form loader on the same elements, rendered likewise.
void BM_QtFormLoader(benchmark::State& state) {
  const Files files(static_cast<int>(state.range(0)));
  QUiLoader loader;
  QImage image(kDesignerW, kDesignerH, QImage::Format_RGB32);
  for (auto _ : state) {
    QFile in(files.form);
    in.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&in));
    if (!form) {
      state.SkipWithError("the form did not load");
      break;
    }
    form->render(&image);
  }
}

// ---- the edit model ----

// One undo (or redo) of a drag step of one element on a page of `n`,
// repainted, against doing the step (BM_ElementMoveStep).
void BM_UndoStep(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  tfcanvas::layoutField* control = tfcanvas::CanvasOf(host.designer)->ControlOf("e0");
  PressAt(control, {20, 10});
  MoveTo(host.page(), {80, 10});
  ReleaseAt(host.page(), {80, 10});
  QCoreApplication::processEvents();
  QUndoStack* stack = host.designer.Edits()->UndoStack();
  if (stack->count() != 1) state.SkipWithError("the move was no step");
  int i = 0;
  for (auto _ : state) {
    (i++ & 1) ? stack->redo() : stack->undo();
    QCoreApplication::processEvents();
  }
}

// Ctrl+A's work: every element selected, the page repainted with the frames.
void BM_SelectAll(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  tfcanvas::EditModel* edits = host.designer.Edits();
  for (auto _ : state) {
    edits->SelectAll();
    QCoreApplication::processEvents();
    edits->Select(nullptr);
  }
}

// One drag step with every element of the page selected.
void BM_GroupMoveStep(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  host.designer.Edits()->SelectAll();
  tfcanvas::layoutField* control = tfcanvas::CanvasOf(host.designer)->ControlOf("e0");
  PressAt(control, {20, 10});
  QCoreApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    MoveTo(host.page(), {(i++ & 1) ? 20 : 80, 10});
    QCoreApplication::processEvents();
  }
  ReleaseAt(host.page(), {20, 10});
}

// The floor of the group step and the zoom: one full repaint of the same
// page on the screen, the page and every element on it drawn. (An update of
// the page alone would not do: Qt then draws only the page's own pixels and
// keeps the elements' as they were.)
void BM_PageRepaint(benchmark::State& state) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  const QList<QWidget*> parts = host.page()->findChildren<QWidget*>();
  for (auto _ : state) {
    for (QWidget* part : parts) part->update();
    host.page()->update();
    QCoreApplication::processEvents();
  }
}

// Changes of the zoom, alternately to 125 % and back to 100 %. Each places
// every element again and repaints the page with the elements' pictures
// stretched, then one pass draws some of them at the new zoom; with `sharp`,
// every picture is drawn at it before the repaint.
void ZoomChanges(benchmark::State& state, bool sharp) {
  Host host;
  const auto label = MakeLabel(static_cast<int>(state.range(0)));
  host.Show(label);
  tfcanvas::layoutor* canvas = tfcanvas::CanvasOf(host.designer);
  int i = 0;
  for (auto _ : state) {
    host.designer.setZoom((i++ & 1) ? 1.0 : 1.25);
    if (sharp) canvas->FinishZoomRedraw();
    QCoreApplication::processEvents();
  }
  canvas->FinishZoomRedraw();
}
void BM_ZoomChange(benchmark::State& state) {
  ZoomChanges(state, false);
}
void BM_ZoomChangeSharp(benchmark::State& state) {
  ZoomChanges(state, true);
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

// Memory the stack holds after 1,000 single-element moves (nudges of
// alternating elements, each its own step) against the label's own memory.
double UndoMemoryRatio() {
  const std::size_t before = HeapInUse();
  auto label = MakeLabel(5000);
  const std::size_t labelBytes = HeapInUse() - before;
  Host host;
  host.Show(label);
  tfcanvas::EditModel* edits = host.designer.Edits();
  const std::size_t shown = HeapInUse();
  for (int k = 0; k < 1000; ++k) {
    const auto e = label->BillElement(1 + k % 2);
    tfcanvas::ElementBounds b = tfcanvas::ElementBounds::Of(*e);
    const tfcanvas::ElementBounds old = b;
    b.left += 15;
    b.ApplyTo(*e);
    edits->RecordBounds({{e, old, b}}, "move", 0);
  }
  const std::size_t stackBytes = HeapInUse() - shown;
  return labelBytes ? double(stackBytes) / double(labelBytes) : 0.0;
}

// Short repetitions; the ratios take each run's fastest, the least disturbed
// by other load on the machine.
BENCHMARK(BM_Init)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(3);
BENCHMARK(BM_QPainterPictures)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_RulerDragEnd)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_ElementMoveStep)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_QtChildMoveStep)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_UndoStep)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_SelectAll)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_GroupMoveStep)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_PageRepaint)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_ZoomChange)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(3);
BENCHMARK(BM_ZoomChangeSharp)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_OpenLayout)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_QtFormLoader)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

struct TargetLine {
  const char* name;
  const char* measured;
  const char* against;
  double limit;
};

// One line per target; the label editor adds its own line here.
const TargetLine kTargets[] = {
    {"init_5000_vs_1000", "BM_Init/5000", "BM_Init/1000", 6.0},
    {"init_1000_vs_qpainter", "BM_Init/1000", "BM_QPainterPictures/1000", 10.0},
    {"ruler_drag_end_5000_vs_1000", "BM_RulerDragEnd/5000", "BM_RulerDragEnd/1000", 6.0},
    {"element_move_step_1000_vs_10", "BM_ElementMoveStep/1000", "BM_ElementMoveStep/10", 1.5},
    {"open_5000_vs_qt_form_loader", "BM_OpenLayout/5000", "BM_QtFormLoader/5000", 1.0},
    {"editor_open_5000_vs_init", "BM_EditorOpen5000", "BM_DesignerInit5000", 3.0},
    {"undo_step_vs_move_step_5000", "BM_UndoStep/5000", "BM_ElementMoveStep/5000", 1.5},
    {"group_move_step_1000_vs_page_repaint", "BM_GroupMoveStep/1000", "BM_PageRepaint/1000", 2.0},
    {"select_all_5000_vs_1000", "BM_SelectAll/5000", "BM_SelectAll/1000", 6.0},
    {"zoom_change_5000_vs_page_repaint", "BM_ZoomChange/5000", "BM_PageRepaint/5000", 3.0},
};

void PrintTargets(const bench::BestTimes& times) {
  // Not a target: how plain Qt widgets grow on the move step.
  times.PrintRatio("BM_QtChildMoveStep/1000", "BM_QtChildMoveStep/10");
  // Not a target: the zoom until every picture is sharp again.
  times.PrintRatio("BM_ZoomChangeSharp/5000", "BM_PageRepaint/5000");
  for (const TargetLine& t : kTargets) times.PrintTarget(t.name, t.measured, t.against, t.limit);
  std::printf("TARGET undo_memory_1000_moves_of_5000_vs_label %.4f 0.25\n", UndoMemoryRatio());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Both sides of the comparisons see 宋体 mapped to the installed CJK font.
  ui::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  bench::BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  PrintTargets(times);
  benchmark::Shutdown();
  return 0;
}
