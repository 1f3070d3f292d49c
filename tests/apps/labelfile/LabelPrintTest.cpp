#include <unistd.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "apps/labelfile/labelprint/LabelPrint.h"
#include "apps/labelfile/labelprint/PrintOn.h"
#include "designer/model/mdlCommon.h"
#include "render/output/LabelBatch.h"
#include "render/output/RecordRun.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/RecordSource.h"
#include "render/stock/StockBatch.h"
#include "render/stock/StockCatalogue.h"

namespace fs = std::filesystem;

namespace {

std::string PdfInfo(const fs::path& pdf) {
  std::string info;
  FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
  ::pclose(pipe);
  return info;
}

void EnsureApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test_labelprint";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
}

// A printer's pages are the label's size, without the margins a printer
// gives by default: printed into Qt's PDF printer and read back.
TEST(LabelPrint, PagesAreTheLabelsSizeWithoutMargins) {
  EnsureApp();
  auto label = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
  const auto source =
      render::RecordSource::Open(std::string(LDS_SOURCE_DIR) + "/examples/sample.csv");
  render::LabelPainter painter(*label);
  render::RunPlan plan;
  plan.first = 2;
  plan.last = 4;
  render::RecordRun run(*source, plan);
  run.Bind(painter);
  const fs::path pdf =
      fs::temp_directory_path() / ("labelprint-" + std::to_string(::getpid()) + ".pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  labelprint::PrintJob job;
  job.painter = &painter;
  job.run = &run;
  bool drawn = false;  // told before the pages go out
  job.drawn = [&] { drawn = true; };
  labelprint::PrintOn(printer, job);
  EXPECT_TRUE(drawn);
  const std::string info = PdfInfo(pdf);
  fs::remove(pdf);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s*(\\d+)"))) << info;
  EXPECT_EQ(m[1].str(), "3");
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s*([0-9.]+) x ([0-9.]+) pts")))
      << info;
  EXPECT_NEAR(std::stod(m[1]), 225, 1);
  EXPECT_NEAR(std::stod(m[2]), 112.5, 1);
}

// On a stock the printer's pages are the sheet's, as many as the labels
// fill, laid out at the resolution asked for.
TEST(LabelPrint, PrintsOnStockAtTheResolutionAskedFor) {
  EnsureApp();
  auto label = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
  const auto source =
      render::RecordSource::Open(std::string(LDS_SOURCE_DIR) + "/examples/sample.csv");
  render::LabelPainter painter(*label);
  render::RecordRun run(*source, {});
  run.Bind(painter);
  const render::StockBatch batch(
      painter,
      render::SheetImposition(
          *render::StockCatalogue(std::vector<std::string>{}).Find("A4 2x7 105x42.3"), 10, 1));
  const fs::path pdf =
      fs::temp_directory_path() / ("labelprint-stock-" + std::to_string(::getpid()) + ".pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  labelprint::PrintJob job;
  job.painter = &painter;
  job.batch = &batch;
  job.run = &run;
  job.dpi = 203;
  labelprint::PrintOn(printer, job);
  EXPECT_EQ(printer.resolution(), 203);
  const std::string info = PdfInfo(pdf);
  fs::remove(pdf);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages:\\s*(\\d+)"))) << info;
  EXPECT_EQ(m[1].str(), "2");  // positions 10-14, then 3 on the next sheet
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s*([0-9.]+) x ([0-9.]+) pts")))
      << info;
  EXPECT_NEAR(std::stod(m[1]), 595.3, 1);
  EXPECT_NEAR(std::stod(m[2]), 841.9, 1);
}

}  // namespace
