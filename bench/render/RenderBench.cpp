// Rendering merged labels of the bundled sample to one PDF, against the floor
// of the same work done by hand: the same barcodes encoded by libzint and the
// same texts drawn with raw QPainter into the same PDF writer. Also one label
// of many elements spread over its page (the time must grow with their
// number), and a black-and-white label's run to PNG files at a thermal
// printer's 203 dpi against the same run to PDF. Prints the
// ratios and "TARGET <name> <measured> <limit>" lines, met when measured <=
// limit. Times are medians of five runs. Peak memory is the process's peak
// resident set during a run (the kernel's high-water mark, reset before each
// run), as a user sees it; the heap in use above its level before the run,
// sampled after every page, is printed beside it.
#include <malloc.h>
#include <unistd.h>
#include <zint.h>
#include <zip.h>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "PrintRunBench.h"
#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Collection.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/output/RecordRun.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/CsvTable.h"
#include "render/sources/RecordSource.h"
#include "render/stock/StockBatch.h"
#include "render/stock/StockCatalogue.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {1000, 10000};
constexpr int kThermalDpi = 203;

fs::path Folder() {
  static const fs::path folder = [] {
    const fs::path shm("/dev/shm");
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    fs::path f = base / ("bench_render-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

struct Record {
  std::string code, name, quantity;
};

const std::vector<Record>& Records(int n) {
  static std::map<int, std::vector<Record>> cache;
  auto& records = cache[n];
  if (records.empty())
    for (int i = 1; i <= n; ++i)
      records.push_back({"A-" + std::to_string(100000 + i), "螺丝钉 M3×" + std::to_string(i % 50),
                         std::to_string(i * 7 % 5000)});
  return records;
}

std::string CsvFile(int n) {
  const fs::path path = Folder() / ("records-" + std::to_string(n) + ".csv");
  if (!fs::exists(path)) {
    std::ofstream f(path, std::ios::binary);
    f << "cInvCode,cInvName,allowQty\n";
    for (const Record& r : Records(n)) f << r.code << "," << r.name << "," << r.quantity << "\n";
  }
  return path.string();
}

std::string SqliteFile(int n) {
  const fs::path path = Folder() / ("records-" + std::to_string(n) + ".db");
  if (!fs::exists(path)) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-writer");
      db.setDatabaseName(QString::fromStdString(path.string()));
      db.open();
      QSqlQuery q(db);
      q.exec("CREATE TABLE records (cInvCode TEXT, cInvName TEXT, allowQty INTEGER)");
      db.transaction();
      q.prepare("INSERT INTO records VALUES (?, ?, ?)");
      for (const Record& r : Records(n)) {
        q.addBindValue(QString::fromStdString(r.code));
        q.addBindValue(QString::fromStdString(r.name));
        q.addBindValue(std::stoi(r.quantity));
        q.exec();
      }
      db.commit();
    }
    QSqlDatabase::removeDatabase("bench-writer");
  }
  return "sqlite:" + path.string() + "?table=records";
}

// A workbook as spreadsheet programs write one: the texts in the shared
// strings, the quantities as numbers.
std::string XlsxFile(int n) {
  const fs::path path = Folder() / ("records-" + std::to_string(n) + ".xlsx");
  if (fs::exists(path)) return path.string();
  std::map<std::string, int> index;
  std::string strings, sheet;
  auto shared = [&](const std::string& text) {
    auto [it, added] = index.emplace(text, static_cast<int>(index.size()));
    if (added) strings += "<si><t>" + text + "</t></si>";
    return std::to_string(it->second);
  };
  sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  sheet += "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + shared("cInvCode") +
           "</v></c><c r=\"B1\" t=\"s\"><v>" + shared("cInvName") +
           "</v></c><c r=\"C1\" t=\"s\"><v>" + shared("allowQty") + "</v></c></row>";
  int row = 1;
  for (const Record& r : Records(n)) {
    const std::string at = std::to_string(++row);
    sheet += "<row r=\"" + at + "\"><c r=\"A" + at + "\" t=\"s\"><v>" + shared(r.code) +
             "</v></c><c r=\"B" + at + "\" t=\"s\"><v>" + shared(r.name) + "</v></c><c r=\"C" + at +
             "\"><v>" + r.quantity + "</v></c></row>";
  }
  sheet += "</sheetData></worksheet>";
  strings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(index.size()) + "\">" + strings + "</sst>";
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<sheets><sheet name=\"Records\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", strings},
      {"xl/worksheets/sheet1.xml", sheet}};
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : parts)
    zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0),
                 ZIP_FL_OVERWRITE);
  zip_close(archive);
  return path.string();
}

// Every record of a source read, nothing drawn.
std::size_t ReadSource(const std::string& location) {
  auto source = render::RecordSource::Open(location);
  std::size_t bytes = 0;
  source->ForEach([&](const render::Record& r) {
    for (const std::string& v : r.values) bytes += v.size();
    return true;
  });
  return bytes;
}

std::shared_ptr<tfcanvas::CEntityLabel> Sample() {
  static auto label = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
  return label;
}

long long HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
}

// Ours: read the records, bind, draw every page of `label`, commit `out`.
void RenderLabel(tfcanvas::CEntityLabel& label, int n, const std::string& out, int dpi,
                 const std::function<void()>& afterPage = {}) {
  const render::CsvTable table = render::CsvTable::Read(CsvFile(n));
  render::LabelPainter painter(label);
  render::LabelBatch::Bind(painter, table, "records");
  const auto ink = painter.BlackAndWhite() ? render::LabelOutput::Ink::BlackWhite
                                           : render::LabelOutput::Ink::Colour;
  auto output =
      render::LabelOutput::Open((Folder() / out).string(), painter.PageSizeTwips(), dpi, true, ink);
  render::LabelBatch::Run(painter, &table, 1, 0, *output, [&](std::size_t, std::size_t) {
    if (afterPage) afterPage();
  });
  output->Commit();
}

// The labelfile path: a record source of any kind, the record run, a PDF.
void RenderSource(const std::string& location) {
  auto source = render::RecordSource::Open(location);
  render::LabelPainter painter(*Sample());
  render::RecordRun run(*source, {});
  run.Bind(painter);
  auto output = render::LabelOutput::Open((Folder() / "source.pdf").string(),
                                          painter.PageSizeTwips(), 1200, true);
  run.Run(painter, *output);
  output->Commit();
}

// The same records on A4 sheets of 3 x 8 labels, through the stock layout.
void RenderSheets(int n) {
  const render::CsvTable table = render::CsvTable::Read(CsvFile(n));
  render::LabelPainter painter(*Sample());
  render::LabelBatch::Bind(painter, table, "records");
  static const render::Stock sheet =
      *render::StockCatalogue(std::vector<std::string>{}).Find("A4 3x8 70x37");
  const render::StockBatch batch(painter, render::SheetImposition(sheet));
  auto output = render::LabelOutput::Open((Folder() / "sheets.pdf").string(), batch.PageSizeTwips(),
                                          1200, true);
  batch.Run(&table, 1, 0, *output);
  output->Commit();
}

// PNG pages at a label printer's 203 dpi: as they have been made (one label
// a page) and through the stock layout, which puts every label on whole dots.
void RenderPng(int n, bool stock) {
  const render::CsvTable table = render::CsvTable::Read(CsvFile(n));
  render::LabelPainter painter(*Sample());
  render::LabelBatch::Bind(painter, table, "records");
  const fs::path folder = Folder() / (stock ? "png-stock" : "png");
  fs::create_directories(folder);
  const std::string out = (folder / "label.png").string();
  if (!stock) {
    auto output = render::LabelOutput::Open(out, painter.PageSizeTwips(), 203, true);
    render::LabelBatch::Run(painter, &table, 1, 0, *output);
    output->Commit();
    return;
  }
  const QSizeF mm = painter.PageSizeTwips() * (25.4 / 1440);
  const render::StockBatch batch(
      painter, render::SheetImposition(
                   render::Stock::Roll("label", {mm, 0, mm.width(), 0}, "the label's page")));
  auto output = render::LabelOutput::Open(out, batch.PageSizeTwips(), 203, true);
  batch.Run(&table, 1, 0, *output);
  output->Commit();
}

void RenderOurs(int n, const std::function<void()>& afterPage = {}) {
  RenderLabel(*Sample(), n, "ours.pdf", 1200, afterPage);
}

// The sample without its combo box, whose button face is grey: texts, boxes
// and a barcode in black on white, as a shipping label is.
std::shared_ptr<tfcanvas::CEntityLabel> BlackWhiteSample() {
  static auto label = [] {
    auto l = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
    const automation::CollectionPtr elements = l->BillElements();
    for (std::int32_t i = elements->Count(); i >= 1; --i) {
      const auto element =
          std::dynamic_pointer_cast<tfcanvas::CEntityElement>(elements->Item(i).ToObject());
      if (element && element->TypeCode() == tfcanvas::betCmbBox)
        elements->Remove(automation::Variant(i));
    }
    return l;
  }();
  return label;
}

// One label of `n` text elements of 40 by 16 canvas pixels, 200 to a row,
// side by side over a page as large as they need.
std::shared_ptr<tfcanvas::CEntityLabel> ManyElements(int n) {
  static std::map<int, std::shared_ptr<tfcanvas::CEntityLabel>> cache;
  auto& label = cache[n];
  if (label) return label;
  constexpr int columns = 200, width = 40, height = 16;
  label = std::make_shared<tfcanvas::CEntityLabel>();
  label->setBillWidth(columns * width);
  label->setBillHeight((n + columns - 1) / columns * height);
  for (int i = 0; i < n; ++i) {
    auto e = std::make_shared<tfcanvas::CEntityElement>();
    e->setName("e" + std::to_string(i));
    e->setTypeCode(tfcanvas::betLabel);
    e->setValue(std::to_string(i));
    e->setFontColor(0);
    e->setBackColor(0xFFFFFF);
    e->SetBound(i % columns * width * 15, i / columns * height * 15, width * 15, height * 15);
    label->BillElements()->Add(automation::Variant(e));
  }
  return label;
}

void RenderElements(int n) {
  render::LabelPainter painter(*ManyElements(n));
  auto output = render::LabelOutput::Open((Folder() / "elements.pdf").string(),
                                          painter.PageSizeTwips(), 1200, false);
  render::LabelBatch::Run(painter, nullptr, 1, 0, *output);
  output->Commit();
}

// The floor: the sample's texts and its Code 128 bars, drawn by hand.
void RenderFloor(int n) {
  QSaveFile file(QString::fromStdString((Folder() / "floor.pdf").string()));
  file.open(QIODevice::WriteOnly);
  QPdfWriter writer(&file);
  writer.setResolution(1200);
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(225, 112.5), QPageSize::Point),
                                   QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter p(&writer);
  QFont font(QStringLiteral("Noto Serif CJK SC"));
  font.setPixelSize(180);
  QFont bold = font;
  bold.setBold(true);
  const double k = 1200.0 / 1440;
  bool first = true;
  for (const Record& r : Records(n)) {
    if (!first) writer.newPage();
    first = false;
    p.resetTransform();
    p.scale(k, k);
    p.setFont(bold);
    p.drawText(QRectF(45, 15, 855, 435), Qt::AlignVCenter, QStringLiteral("品名"));
    p.drawText(QRectF(45, 465, 855, 435), Qt::AlignVCenter, QStringLiteral("数量"));
    p.drawText(QRectF(45, 915, 855, 435), Qt::AlignVCenter, QStringLiteral("日期"));
    p.setFont(font);
    p.drawText(QRectF(945, 15, 3480, 435), Qt::AlignVCenter, QString::fromStdString(r.name));
    p.drawText(QRectF(945, 465, 3480, 435), Qt::AlignVCenter, QString::fromStdString(r.quantity));
    p.drawText(QRectF(945, 915, 3480, 435), Qt::AlignVCenter, QStringLiteral("2026/12/31"));
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128;
    symbol->scale = 0.5f;
    symbol->show_hrt = 0;
    ZBarcode_Encode_and_Buffer_Vector(symbol,
                                      reinterpret_cast<const unsigned char*>(r.code.c_str()), 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar; bar = bar->next)
      p.drawRect(QRectF(15 + bar->x * 30, 1365 + bar->y * 10, bar->width * 30, bar->height * 10));
    ZBarcode_Delete(symbol);
    p.setPen(Qt::black);
    p.drawText(QRectF(15, 1965, 4410, 210), Qt::AlignHCenter, QString::fromStdString(r.code));
  }
  p.end();
  file.commit();
}

void BM_RenderPdf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CsvFile(n);
  for (auto _ : state) RenderOurs(n);
}
void BM_FloorPdf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Records(n);
  for (auto _ : state) RenderFloor(n);
}
// Sources: 0 CSV, 1 SQLite, 2 XLSX.
std::string SourceFile(int kind, int n) {
  return kind == 0 ? CsvFile(n) : kind == 1 ? SqliteFile(n) : XlsxFile(n);
}
void BM_RenderFrom(benchmark::State& state) {
  const std::string location =
      SourceFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) RenderSource(location);
}
void BM_ReadFrom(benchmark::State& state) {
  const std::string location =
      SourceFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadSource(location));
}
BENCHMARK(BM_RenderFrom)
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ReadFrom)
    ->Args({0, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
void BM_SheetPdf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CsvFile(n);
  for (auto _ : state) RenderSheets(n);
}

void BM_Png(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CsvFile(n);
  for (auto _ : state) RenderPng(n, false);
}

void BM_DotExactPng(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CsvFile(n);
  for (auto _ : state) RenderPng(n, true);
}

BENCHMARK(BM_SheetPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Png)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DotExactPng)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Elements(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ManyElements(n);
  for (auto _ : state) RenderElements(n);
}
void BM_ThermalPng(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CsvFile(n);
  for (auto _ : state) RenderLabel(*BlackWhiteSample(), n, "thermal.png", kThermalDpi);
}
void BM_ThermalPdf(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CsvFile(n);
  for (auto _ : state) RenderLabel(*BlackWhiteSample(), n, "thermal.pdf", kThermalDpi);
}
BENCHMARK(BM_Elements)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ThermalPng)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ThermalPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RenderPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_FloorPdf)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

class CollectingReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times[r.run_name.str()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

double Time(const CollectingReporter& r, const std::string& name, int n) {
  auto it = r.times.find(name + "/" + std::to_string(n) + "/iterations:1/real_time");
  return it == r.times.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
}

// The median of a benchmark of a source kind and a record count.
double SourceTime(const CollectingReporter& r, const std::string& name, int kind, int n) {
  return Time(r, name + "/" + std::to_string(kind), n);
}

double Ratio(double a, double b) {
  if (std::isnan(a) || std::isnan(b) || b <= 0) return std::numeric_limits<double>::infinity();
  return a / b;
}

long long ResidentPeak() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

struct Peaks {
  long long resident = -1;
  long long heap = -1;
};

// The peak resident set while reading a source whole.
long long PeakOfReading(const std::string& location) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  ReadSource(location);
  return ResidentPeak();
}

Peaks PeaksOfOurs(int n) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
  const long long before = HeapInUse();
  long long heap = before;
  RenderOurs(n, [&] { heap = std::max(heap, HeapInUse()); });
  return {ResidentPeak(), heap - before};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  // Medians of runs in random order, so that a slow spell of a shared
  // machine does not fall on one side of a ratio only.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly});
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  RenderOurs(10);  // fonts and caches in place before anything is measured
  RenderFloor(10);
  for (int n : {10000, 100000}) XlsxFile(n);  // the files, before the clock runs
  CsvFile(100000);
  SqliteFile(10000);
  ReadSource(XlsxFile(10000));
  printrunbench::Prepare();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const long long xlsxPeak10000 = PeakOfReading(XlsxFile(10000));
  const long long xlsxPeak100000 = PeakOfReading(XlsxFile(100000));
  const Peaks peak1000 = PeaksOfOurs(1000);
  const Peaks peak10000 = PeaksOfOurs(10000);
  RenderOurs(10000);
  const double bytesPerPage = static_cast<double>(fs::file_size(Folder() / "ours.pdf")) / 10000;

  for (int n : kSizes)
    std::printf("  %5d labels: ours %.0f ms (%.2f ms a label), floor %.0f ms, ratio %.2f\n", n,
                Time(reporter, "BM_RenderPdf", n), Time(reporter, "BM_RenderPdf", n) / n,
                Time(reporter, "BM_FloorPdf", n),
                Ratio(Time(reporter, "BM_RenderPdf", n), Time(reporter, "BM_FloorPdf", n)));
  std::printf("  growth from 1000 to 10000 labels: ours %.2f, floor %.2f\n",
              Ratio(Time(reporter, "BM_RenderPdf", 10000), Time(reporter, "BM_RenderPdf", 1000)),
              Ratio(Time(reporter, "BM_FloorPdf", 10000), Time(reporter, "BM_FloorPdf", 1000)));
  std::printf("  peak resident: 1000 labels %.1f MB, 10000 labels %.1f MB\n",
              static_cast<double>(peak1000.resident) / 1e6,
              static_cast<double>(peak10000.resident) / 1e6);
  std::printf("  peak heap above the start of the run: 1000 labels %.2f MB, 10000 labels %.2f MB\n",
              static_cast<double>(peak1000.heap) / 1e6, static_cast<double>(peak10000.heap) / 1e6);
  std::printf("  10000-page PDF: %.0f bytes a page\n", bytesPerPage);
  std::printf("  one label of 10000 elements %.0f ms, of 100000 elements %.0f ms\n",
              Time(reporter, "BM_Elements", 10000), Time(reporter, "BM_Elements", 100000));
  std::printf("  1000 black-and-white labels at %d dpi: PNG %.0f ms, PDF %.0f ms\n\n", kThermalDpi,
              Time(reporter, "BM_ThermalPng", 1000), Time(reporter, "BM_ThermalPdf", 1000));

  std::printf("TARGET render_pdf_1000_vs_floor %.2f 2\n",
              Ratio(Time(reporter, "BM_RenderPdf", 1000), Time(reporter, "BM_FloorPdf", 1000)));
  std::printf("TARGET render_growth_10000_vs_1000 %.2f 11\n",
              Ratio(Time(reporter, "BM_RenderPdf", 10000), Time(reporter, "BM_RenderPdf", 1000)));
  std::printf(
      "TARGET render_peak_memory_10000_vs_1000 %.2f 1.5\n",
      Ratio(static_cast<double>(peak10000.resident), static_cast<double>(peak1000.resident)));

  std::printf("TARGET sheet_pdf_10000_vs_roll_pdf_10000 %.2f 1.2\n",
              Ratio(Time(reporter, "BM_SheetPdf", 10000), Time(reporter, "BM_RenderPdf", 10000)));
  std::printf("TARGET dot_exact_png_1000_vs_png_1000 %.2f 1.2\n",
              Ratio(Time(reporter, "BM_DotExactPng", 1000), Time(reporter, "BM_Png", 1000)));
  std::printf("TARGET render_elements_100000_vs_10000 %.2f 12\n",
              Ratio(Time(reporter, "BM_Elements", 100000), Time(reporter, "BM_Elements", 10000)));
  std::printf("TARGET png_1000_vs_pdf_1000 %.2f 5\n",
              Ratio(Time(reporter, "BM_ThermalPng", 1000), Time(reporter, "BM_ThermalPdf", 1000)));
  std::printf("  reading XLSX: peak resident 10000 records %.1f MB, 100000 records %.1f MB\n",
              static_cast<double>(xlsxPeak10000) / 1e6, static_cast<double>(xlsxPeak100000) / 1e6);
  std::printf("TARGET sqlite_10000_vs_csv_10000 %.2f 1.2\n",
              Ratio(SourceTime(reporter, "BM_RenderFrom", 1, 10000),
                    SourceTime(reporter, "BM_RenderFrom", 0, 10000)));
  std::printf("TARGET xlsx_read_100000_vs_csv_read_100000 %.2f 4\n",
              Ratio(SourceTime(reporter, "BM_ReadFrom", 2, 100000),
                    SourceTime(reporter, "BM_ReadFrom", 0, 100000)));
  std::printf("TARGET xlsx_peak_memory_100000_vs_10000 %.2f 2\n",
              Ratio(static_cast<double>(xlsxPeak100000), static_cast<double>(xlsxPeak10000)));
  printrunbench::PrintTargets(
      [&](const std::string& name, int n) { return Time(reporter, name, n); });

  std::error_code ec;
  fs::remove_all(Folder(), ec);
  benchmark::Shutdown();
  return 0;
}
