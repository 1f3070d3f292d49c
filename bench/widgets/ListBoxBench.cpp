// A page repaint of the list box with a million items against one with a
// hundred: the list asks for and paints only the rows that show, so the two
// should cost the same. Raw QPainter drawing the same page is the floor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "bench/support/BestTimes.h"
#include "designer/widgets/epListBox.h"

namespace {

void BM_ListBoxRepaint(benchmark::State& state) {
  QWidget form;
  form.resize(400, 500);
  auto* list = new tfcanvas::epListBox(&form);
  list->setGeometry(0, 0, 300, 400);
  QObject::connect(list, &tfcanvas::epListBox::OnFetchata, list,
                   [](int32_t row, int32_t& col, std::string& data) {
                     data = "item " + std::to_string(row) + "/" + std::to_string(col);
                   });
  list->Init({80, 180});
  list->SetItemCount(static_cast<int32_t>(state.range(0)));
  bool toTop = true;
  list->SetSelect(1, toTop);
  for (auto _ : state) {
    list->RefreshView();
    benchmark::DoNotOptimize(list->Picture().constBits());
  }
}

// The same page drawn straight with QPainter: 20 rows of two cells each.
void BM_QPainterPageFloor(benchmark::State& state) {
  QImage image(300, 400, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 2; ++c)
        p.drawText(20 + c * 80, r * 20 + 14,
                   QString::fromStdString("item " + std::to_string(r) + "/" + std::to_string(c)));
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_ListBoxRepaint)
    ->Arg(100)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(3);
BENCHMARK(BM_QPainterPageFloor)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  if (const auto floor = times.Ratio("BM_ListBoxRepaint/100", "BM_QPainterPageFloor"))
    std::printf("ratio list box page / raw QPainter page = %.3f\n", *floor);
  if (const auto ratio = times.Ratio("BM_ListBoxRepaint/1000000", "BM_ListBoxRepaint/100"))
    std::printf("TARGET listbox_repaint_1e6_vs_1e2 %.3f 1.5\n", *ratio);
  benchmark::Shutdown();
  return 0;
}
