#include <unistd.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "apps/labelfile/labelprint/LabelPrint.h"
#include "apps/labelfile/labelprint/PrintOn.h"
#include "labelhost/mdlCommon.h"
#include "render/output/RecordRun.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/RecordSource.h"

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

// A printer's pages are the label's size, without the margins a printer
// gives by default: printed into Qt's PDF printer and read back.
TEST(LabelPrint, PagesAreTheLabelsSizeWithoutMargins) {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test_labelprint";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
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

}  // namespace
