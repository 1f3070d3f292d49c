#include <gtest/gtest.h>

#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>

#include "labelhost/HostPrinting.h"
#include "render/RenderError.h"
#include "render/sources/CallbackSource.h"

namespace fs = std::filesystem;

namespace {

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_hostprinting";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

std::string Pages(const fs::path& pdf) {
  std::string info;
  FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
  ::pclose(pipe);
  const auto at = info.find("Pages:");
  return at == std::string::npos ? info : info.substr(info.find_first_not_of(' ', at + 6), 2);
}

class HostPrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    pdf_ = fs::temp_directory_path() / ("hostprinting-" + std::to_string(::getpid()) + ".pdf");
    request_.layoutFile = std::string(LDS_SOURCE_DIR) + "/examples/sample.xml";
    request_.output = pdf_.string();
  }
  void TearDown() override { fs::remove(pdf_); }
  fs::path pdf_;
  lumerak::HostPrinting::Request request_;
};

// A host's table prints through one call, each record its quantity of
// times, with progress after every label.
TEST_F(HostPrintingTest, AHostsTablePrintsToAPdf) {
  auto records = render::CallbackSource::FromRows({"cInvCode", "cInvName", "allowQty"},
                                                  {{"A-1", "螺丝钉", "2"}, {"A-2", "垫片", "1"}});
  request_.records = &records;
  request_.plan.copiesFrom = "allowQty";
  std::vector<std::size_t> done;
  request_.progress = [&](std::size_t labels, std::size_t) { done.push_back(labels); };
  const auto result = lumerak::HostPrinting::Print(request_);
  EXPECT_EQ(result.labels, 3u);
  EXPECT_EQ(result.where, pdf_.string());
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(Pages(pdf_).substr(0, 1), "3");
}

// Records from a callback; cancelling stops the run and leaves no file, and
// a record of the wrong width is named.
TEST_F(HostPrintingTest, CallbackRecordsCancelAndFaults) {
  int yielded = 0;
  render::CallbackSource records({"cInvCode", "cInvName", "allowQty"},
                                 [&](std::vector<std::string>& values) {
                                   if (yielded == 1000) return false;
                                   ++yielded;
                                   values = {"A-" + std::to_string(yielded), "x", "1"};
                                   return true;
                                 });
  request_.records = &records;
  request_.cancelled = [&] { return yielded > 5; };
  EXPECT_THROW(lumerak::HostPrinting::Print(request_), render::RenderError);
  EXPECT_FALSE(fs::exists(pdf_));
  EXPECT_LT(yielded, 10) << "records were read on after the cancel";

  render::CallbackSource narrow({"cInvCode", "cInvName", "allowQty"},
                                [n = 0](std::vector<std::string>& values) mutable {
                                  values = {"A-1"};
                                  return n++ == 0;
                                });
  request_.records = &narrow;
  request_.cancelled = {};
  try {
    lumerak::HostPrinting::Print(request_);
    FAIL() << "no error";
  } catch (const render::RenderError& e) {
    EXPECT_STREQ(e.what(), "the host's records: record 1: 1 values for 3 columns");
  }
  EXPECT_FALSE(fs::exists(pdf_));
}

}  // namespace
