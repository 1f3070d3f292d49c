// One step of a ruler drag redraws the whole page grid: a white page, a
// border line per column and row, and a label per column and row. Compared
// with the same picture drawn by plain QPainter calls on an image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/ui/Colors.h"
#include "platform/ui/Surface.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kColumn = 55;
constexpr int kRow = 22;

std::vector<std::string> Labels(int count, bool letters) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) {
    if (!letters) {
      out.push_back(std::to_string(i));
      continue;
    }
    std::string name(std::size_t((i - 1) / 26), 'A');
    name += char('A' + (i - 1) % 26);
    out.push_back(name);
  }
  return out;
}

void DrawGrid(ui::Surface& s, const std::vector<std::string>& cols,
              const std::vector<std::string>& rows) {
  s.setAutoRedraw(true);
  s.Cls();
  s.Box(0, 0, kWidth, kHeight, ui::kWhite, true);
  s.setForeColor(ui::kBlack);
  int x = -1;
  for (const std::string& label : cols) {
    s.setCurrentX(x + 2);
    s.setCurrentY(2);
    s.Print(label);
    x += kColumn;
    s.Line(x, 0, x, kHeight, ui::kButtonFace);
  }
  int y = -1;
  for (const std::string& label : rows) {
    s.setCurrentX(2);
    s.setCurrentY(y + 2);
    s.Print(label);
    y += kRow;
    s.Line(0, y, kWidth, y, ui::kButtonFace);
  }
  s.setAutoRedraw(false);
  s.Refresh();
}

void BM_RulerStep_Surface(benchmark::State& state) {
  ui::Surface s;
  s.setScaleMode(ui::ScaleModeCode::smPixels);
  s.resize(kWidth, kHeight);
  s.setFontSize(12);
  const auto cols = Labels(kWidth / kColumn + 1, true);
  const auto rows = Labels(kHeight / kRow + 1, false);
  for (auto _ : state) DrawGrid(s, cols, rows);
  state.SetLabel(std::to_string(cols.size() + rows.size()) + " lines and texts");
}
BENCHMARK(BM_RulerStep_Surface)->Unit(benchmark::kMillisecond);

void BM_RulerStep_RawQPainter(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QFont font;
  font.setPointSize(12);
  const auto cols = Labels(kWidth / kColumn + 1, true);
  const auto rows = Labels(kHeight / kRow + 1, false);
  const QColor face = ui::ToQColor(ui::kButtonFace);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    p.setFont(font);
    p.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    int x = -1;
    for (const std::string& label : cols) {
      p.setPen(Qt::black);
      p.drawText(x + 2, 2 + ascent, QString::fromStdString(label));
      x += kColumn;
      p.setPen(face);
      p.drawLine(x, 0, x, kHeight - 1);
    }
    int y = -1;
    for (const std::string& label : rows) {
      p.setPen(Qt::black);
      p.drawText(2, y + 2 + ascent, QString::fromStdString(label));
      y += kRow;
      p.setPen(face);
      p.drawLine(0, y, kWidth - 1, y);
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_RulerStep_RawQPainter)->Unit(benchmark::kMillisecond);

// The transient part of a step: the handles of the selected element drawn
// over the page and erased by the next repaint.
void BM_HandlesOverPage(benchmark::State& state) {
  ui::Surface s;
  s.setScaleMode(ui::ScaleModeCode::smPixels);
  s.resize(kWidth, kHeight);
  s.setAutoRedraw(false);
  s.setFillStyle(ui::fsSolid);
  s.setFillColor(ui::kBlack);
  for (auto _ : state) {
    s.Refresh();
    for (int i = 0; i < 8; ++i) s.BoxStep(100 + i * 30, 200, 7, 7, ui::kWhite);
  }
}
BENCHMARK(BM_HandlesOverPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
