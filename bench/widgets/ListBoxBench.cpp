// A page repaint of the list box with a million items against one with a
// hundred: the list asks for and paints only the rows that show, so the two
// should cost the same. Raw QPainter drawing the same page is the floor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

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

// Remembers the best time per iteration of each benchmark, for ratios of
// runs made in this process.
class BestTimes : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations <= 0 || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find("/min_time"));
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [it, added] = best.emplace(name, perIteration);
      if (!added) it->second = std::min(it->second, perIteration);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Ratio(const std::string& a, const std::string& b) const {
    const auto x = best.find(a), y = best.find(b);
    return x == best.end() || y == best.end() || y->second <= 0 ? -1 : x->second / y->second;
  }
  std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  const double floor = times.Ratio("BM_ListBoxRepaint/100", "BM_QPainterPageFloor");
  if (floor > 0) std::printf("ratio list box page / raw QPainter page = %.3f\n", floor);
  const double ratio = times.Ratio("BM_ListBoxRepaint/1000000", "BM_ListBoxRepaint/100");
  if (ratio > 0) std::printf("TARGET listbox_repaint_1e6_vs_1e2 %.3f 1.5\n", ratio);
  benchmark::Shutdown();
  return 0;
}
