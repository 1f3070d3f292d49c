#include <unistd.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <ZXing/ReadBarcode.h>

#include "tests/apps/labelfile/LabelfileProcess.h"
#include "tests/support/LabelPrinters.h"
#include "tests/support/ZplReader.h"

namespace fs = std::filesystem;

namespace {

using labelfiletest::Result;
using printertest::LprintServer;
using printertest::ZplDevice;

std::string Sample(const std::string& name) {
  return std::string(LDS_SOURCE_DIR) + "/examples/" + name;
}

std::string Decode(const QImage& image) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                              ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
  return result.isValid() ? result.text() : std::string();
}

// The formats the device has received once it has `count` of them (a printer
// application may report a job done before its last write reaches us).
std::vector<std::string> AwaitFormats(const ZplDevice& device, std::size_t count) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> formats;
  while ((formats = zpltest::Formats(device.Received())).size() < count &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return formats;
}

class PrintDelivery : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("delivery-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Result Print(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"print", Sample("sample.xml")};
    args.insert(args.end(), extra.begin(), extra.end());
    return labelfiletest::RunLabelfile(dir_, args);
  }

  fs::path dir_;
};

// A run printed through a label printer application: the command returns
// once the printer reports the job completed, and what reached the printer
// is one ZPL format per record whose picture scans to that record's code.
TEST_F(PrintDelivery, ALabelPrinterPrintsEveryRecordAndConfirmsTheJob) {
  if (!printertest::HaveLprint()) GTEST_SKIP() << "lprint is not installed";
  ZplDevice device;
  LprintServer server(dir_ / "lprint");
  ASSERT_TRUE(server.Running());
  const std::string printer = server.AddPrinter("zebra", "zpl_2inch-203dpi-dt", device.Uri());
  ASSERT_FALSE(printer.empty());

  const Result r =
      Print({"--data", Sample("sample.csv"), "--records", "1-3", "--printer", printer});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("completed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 1-3\""), std::string::npos) << r.out;  // the job's name says what
  EXPECT_NE(r.out.find("as zpl at 203 dpi"), std::string::npos) << r.out;

  const std::vector<std::string> formats = AwaitFormats(device, 3);
  ASSERT_EQ(formats.size(), 3u) << device.Received().substr(0, 200);
  const char* codes[] = {"A-10001", "A-10002", "B-20017"};
  for (std::size_t i = 0; i < 3; ++i) {
    const zpltest::Graphic graphic = zpltest::ReadGraphicField(formats[i]);
    ASSERT_TRUE(graphic.error.empty()) << graphic.error;
    EXPECT_EQ(Decode(graphic.image), codes[i]) << i;
  }
}

// Straight to a printer's raw port: the whole send is the confirmation.
// With --progress json, standard error carries one JSON object a line for
// a program that watches, ending with the state of the delivery.
TEST_F(PrintDelivery, ARawPortGetsTheLabelsAsZpl) {
  ZplDevice device;
  const Result r = Print({"--data", Sample("sample.csv"), "--records", "2-3", "--printer",
                          device.Uri(), "--progress", "json"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::vector<std::string> formats = AwaitFormats(device, 2);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(Decode(zpltest::ReadGraphicField(formats[0]).image), "A-10002");
  std::vector<nlohmann::json> lines;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_GE(lines.size(), 3u) << r.err;
  EXPECT_EQ(lines.front()["state"], "rendering");
  EXPECT_EQ(lines.back()["state"], "completed");
  EXPECT_EQ(lines.back()["done"], 2);
  EXPECT_EQ(lines.back()["total"], 2);
  EXPECT_EQ(lines.back()["printer"], device.Uri());
  EXPECT_TRUE(lines.back().contains("seconds_left"));
}

// On a roll, each copy is a label of the roll's size at the printer's dots.
TEST_F(PrintDelivery, ARawPortGetsRollLabelsOfTheStocksSize) {
  ZplDevice device;
  const Result r = Print({"--data", Sample("sample.csv"), "--records", "2", "--printer",
                          device.Uri(), "--stock", "Roll 100x50", "--copies", "2"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::vector<std::string> formats = AwaitFormats(device, 2);
  ASSERT_EQ(formats.size(), 2u);
  for (const std::string& format : formats) {
    const zpltest::Graphic graphic = zpltest::ReadGraphicField(format);
    ASSERT_TRUE(graphic.error.empty()) << graphic.error;
    // 100 x 50 mm at 203 dpi, its rows in whole bytes
    EXPECT_EQ(graphic.image.width(), 800);
    EXPECT_EQ(graphic.image.height(), 400);
    EXPECT_EQ(Decode(graphic.image), "A-10002");
  }
}

// Native ZPL to a raw port: the printer gets its own barcode command with
// the record's code, the Chinese text as a picture, and the command says so.
TEST_F(PrintDelivery, ARawPortGetsNativeZpl) {
  ZplDevice device;
  const Result r = Print({"--data", Sample("sample.csv"), "--records", "2", "--printer",
                          device.Uri(), "--zpl-native"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.err.find("as ZPL graphics"), std::string::npos) << r.err;
  const std::vector<std::string> formats = AwaitFormats(device, 1);
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_NE(formats[0].find("^BCN,78,Y,N,N,A^FDA-10002^FS"), std::string::npos) << formats[0];
  EXPECT_TRUE(zpltest::ReadGraphicField(formats[0]).error.empty());
}

// A run may ask for native ZPL: its chunks pass the flag on to print.
TEST_F(PrintDelivery, ARunAsksForNativeZpl) {
  ZplDevice device;
  nlohmann::json run = {{"layout", Sample("sample.xml")},
                        {"data", Sample("sample.csv")},
                        {"records", "3-4"},
                        {"printer", device.Uri()},
                        {"zplNative", "yes"}};
  std::ofstream(dir_ / "bad.json") << run.dump();
  const std::string plan = (dir_ / "plan").string();
  const Result refused = labelfiletest::RunLabelfile(
      dir_, {"job", "plan", (dir_ / "bad.json").string(), "--out", plan});
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("\"zplNative\" must be true or false"), std::string::npos)
      << refused.err;
  run["zplNative"] = true;
  std::ofstream(dir_ / "run.json") << run.dump();
  ASSERT_EQ(labelfiletest::RunLabelfile(
                dir_, {"job", "plan", (dir_ / "run.json").string(), "--out", plan})
                .exit,
            0);
  const Result r = labelfiletest::RunLabelfile(
      dir_, {"job", "run", (dir_ / "plan" / "chunk-00001.json").string()});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::vector<std::string> formats = AwaitFormats(device, 2);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_NE(formats[0].find("^BCN,78,Y,N,N,A^FDB-20017^FS"), std::string::npos) << formats[0];
}

// A printer that cannot be reached, or a queue that is not there, is a
// numbered error and nothing is claimed.
TEST_F(PrintDelivery, APrinterThatCannotBeReachedIsAnError) {
  const std::string port = std::to_string(printertest::FreePort());
  for (const std::string& printer :
       {"ipp://localhost:" + port + "/ipp/print/none", "socket://127.0.0.1:" + port}) {
    const Result r = Print({"--printer", printer});
    EXPECT_EQ(r.exit, 1) << printer;
    EXPECT_NE(r.err.find("error 68"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace

namespace {

// A printer out of labels: the run fails with the printer's own reason, and
// says nothing was printed.
TEST_F(PrintDelivery, APrinterOutOfLabelsFailsWithItsReason) {
  if (!printertest::HaveLprint()) GTEST_SKIP() << "lprint is not installed";
  ZplDevice device;
  device.SetErrors(1);  // media out
  LprintServer server(dir_ / "lprint");
  ASSERT_TRUE(server.Running());
  const std::string printer = server.AddPrinter("zebra", "zpl_2inch-203dpi-dt", device.Uri());
  ASSERT_FALSE(printer.empty());
  const Result r = Print({"--printer", printer});
  EXPECT_EQ(r.exit, 1) << r.out;
  EXPECT_NE(r.err.find("error 482"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("media-empty"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

}  // namespace

namespace {

// The pids of running labelfile processes whose command line holds `word`.
std::vector<pid_t> RunningLabelfiles(const std::string& word) {
  std::vector<pid_t> pids;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string cmdline = labelfiletest::ReadAll(entry.path() / "cmdline");
    if (cmdline.find("labelfile") == std::string::npos || cmdline.find(word) == std::string::npos)
      continue;
    if (cmdline.find("parallel") != std::string::npos) continue;
    pids.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return pids;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run of 5,000 records split into 50 chunks over four label printers,
// driven by GNU parallel with eight runners. One runner is killed midway and
// the run started again: every record comes out exactly once.
TEST_F(PrintDelivery, AKilledRunResumesWithEveryLabelExactlyOnce) {
  if (!printertest::HaveLprint() || Shell("command -v parallel >/dev/null") != 0)
    GTEST_SKIP() << "lprint or GNU parallel is not installed";
  std::vector<std::unique_ptr<ZplDevice>> devices;
  LprintServer server(dir_ / "lprint");
  ASSERT_TRUE(server.Running());
  nlohmann::json printers = nlohmann::json::array();
  for (int i = 0; i < 4; ++i) {
    devices.push_back(std::make_unique<ZplDevice>());
    const std::string uri = server.AddPrinter("zebra" + std::to_string(i), "zpl_2inch-203dpi-dt",
                                              devices.back()->Uri());
    ASSERT_FALSE(uri.empty());
    printers.push_back(uri);
  }
  // A small label of one barcode, so that 5,000 of them decode quickly.
  const nlohmann::json layout = {{"BillWidth", 170},
                                 {"BillHeight", 50},
                                 {"BillElements",
                                  {{{"Name", "code"},
                                    {"TypeCode", 7},
                                    {"DataSource", "cInvCode"},
                                    {"Left", 0},
                                    {"Top", 0},
                                    {"Width", 2550},
                                    {"Height", 750},
                                    {"BackColor", 16777215}}}}};
  std::ofstream(dir_ / "layout.json") << layout.dump();
  ASSERT_EQ(labelfiletest::RunLabelfile(
                dir_, {"create", (dir_ / "layout.json").string(), (dir_ / "label.xml").string()})
                .exit,
            0);
  {
    std::ofstream csv(dir_ / "records.csv");
    csv << "cInvCode\n";
    for (int i = 1; i <= 5000; ++i) csv << "R" << 10000 + i << "\n";
  }
  const nlohmann::json run = {{"layout", "label.xml"}, {"data", "records.csv"},
                              {"printers", printers},  {"chunk", 100},
                              {"run", "test-run"},     {"format", "zpl"}};
  std::ofstream(dir_ / "run.json") << run.dump();
  const Result plan = labelfiletest::RunLabelfile(
      dir_, {"job", "plan", (dir_ / "run.json").string(), "--out", (dir_ / "plan").string()});
  ASSERT_EQ(plan.exit, 0) << plan.err;
  EXPECT_NE(plan.out.find("50 chunks of records 1-5000 over 4 printers"), std::string::npos)
      << plan.out;

  const std::string runAll = "cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                             "' parallel --will-cite -j8 '" + LABELFILE_EXE +
                             "' job run {} ::: plan/chunk-*.json >parallel.out 2>&1";
  std::thread first([&] { Shell(runAll); });
  pid_t killed = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!killed && std::chrono::steady_clock::now() < until) {
    const std::string log = labelfiletest::ReadAll(dir_ / "plan" / "run.log");
    std::size_t completed = 0;
    for (std::size_t at = 0; (at = log.find(": completed", at)) != std::string::npos; ++at)
      ++completed;
    if (completed >= 10)
      for (pid_t pid : RunningLabelfiles("job")) {
        if (::kill(pid, SIGKILL) == 0) {
          killed = pid;
          break;
        }
      }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  first.join();
  EXPECT_NE(killed, 0) << "no runner was running to be killed";
  // Started again over every chunk: what completed is not sent again.
  ASSERT_EQ(Shell(runAll), 0) << labelfiletest::ReadAll(dir_ / "parallel.out");
  const std::string log = labelfiletest::ReadAll(dir_ / "plan" / "run.log");
  EXPECT_NE(log.find("already printed"), std::string::npos);

  std::map<std::string, int> seen;
  std::size_t total = 0;
  for (const auto& device : devices) {
    for (const std::string& format : zpltest::Formats(device->Received())) {
      const zpltest::Graphic graphic = zpltest::ReadGraphicField(format);
      ASSERT_TRUE(graphic.error.empty()) << graphic.error;
      ++seen[Decode(graphic.image)];
      ++total;
    }
  }
  EXPECT_EQ(total, 5000u) << log << server.Log();
  EXPECT_EQ(seen.size(), 5000u);
  for (int i = 1; i <= 5000; ++i) {
    const std::string code = "R" + std::to_string(10000 + i);
    EXPECT_EQ(seen[code], 1) << code;
    if (seen[code] != 1) break;
  }
}

}  // namespace

namespace {

// PWG raster, the format every IPP Everywhere printer takes: the printer
// application turns our pages into its own commands, one label a page.
TEST_F(PrintDelivery, PwgRasterReachesAnIppPrinterAsPages) {
  if (!printertest::HaveLprint()) GTEST_SKIP() << "lprint is not installed";
  ZplDevice device;
  LprintServer server(dir_ / "lprint");
  ASSERT_TRUE(server.Running());
  const std::string printer = server.AddPrinter("zebra", "zpl_2inch-203dpi-dt", device.Uri());
  ASSERT_FALSE(printer.empty());
  const Result r = Print({"--data", Sample("sample.csv"), "--records", "1-3", "--printer", printer,
                          "--format", "pwg"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("as pwg at 203 dpi, completed"), std::string::npos) << r.out;
  // Each page comes as a downloaded graphic that one format recalls (^XG).
  std::size_t pages = 0;
  for (const std::string& format : AwaitFormats(device, 6))
    pages += format.find("^XG") != std::string::npos ? 1 : 0;
  EXPECT_EQ(pages, 3u) << server.Log();
}

}  // namespace

namespace {

// A chunk that no longer matches its plan prints nothing: one edited by
// hand, or one whose layout changed since the plan. The log says why.
TEST_F(PrintDelivery, AChunkThatDoesNotMatchItsPlanIsRefused) {
  std::filesystem::copy_file(Sample("sample.xml"), dir_ / "label.xml");
  std::filesystem::copy_file(Sample("sample.csv"), dir_ / "data.csv");
  const nlohmann::json run = {{"layout", "label.xml"},
                              {"data", "data.csv"},
                              {"printer", "socket://127.0.0.1:9"},
                              {"chunk", 4}};
  std::ofstream(dir_ / "run.json") << run.dump();
  const Result plan = labelfiletest::RunLabelfile(
      dir_, {"job", "plan", (dir_ / "run.json").string(), "--out", (dir_ / "plan").string()});
  ASSERT_EQ(plan.exit, 0) << plan.err;
  EXPECT_NE(plan.out.find("2 chunks of records 1-8"), std::string::npos) << plan.out;

  const fs::path chunk = dir_ / "plan" / "chunk-00002.json";
  nlohmann::json edited = nlohmann::json::parse(labelfiletest::ReadAll(chunk));
  edited["records"] = "1-8";
  std::ofstream(dir_ / "edited.json") << edited.dump();
  const Result r1 =
      labelfiletest::RunLabelfile(dir_, {"job", "run", (dir_ / "edited.json").string()});
  EXPECT_EQ(r1.exit, 1);
  EXPECT_NE(r1.err.find("error 5"), std::string::npos) << r1.err;
  EXPECT_NE(r1.err.find("does not match its run"), std::string::npos) << r1.err;

  std::ofstream(dir_ / "label.xml", std::ios::app) << "\n";
  const Result r2 = labelfiletest::RunLabelfile(dir_, {"job", "run", chunk.string()});
  EXPECT_EQ(r2.exit, 1);
  EXPECT_NE(r2.err.find("has changed since the run was planned"), std::string::npos) << r2.err;

  const std::string log = labelfiletest::ReadAll(dir_ / "plan" / "run.log");
  EXPECT_NE(log.find("chunk 2/2: refused: the chunk does not match"), std::string::npos) << log;
  EXPECT_NE(log.find("chunk 2/2: refused: " + (dir_ / "label.xml").string() + " has changed"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("sending"), std::string::npos) << log;
}

}  // namespace

namespace {

// An office printer behind a CUPS queue: the queue takes PDF, the command
// waits until the scheduler reports the job completed, and the document the
// printer got has a page per record.
TEST_F(PrintDelivery, ACupsQueueGetsAPdfPagePerRecord) {
  if (!printertest::HaveCupsd()) GTEST_SKIP() << "no cupsd, or not root";
  printertest::CupsServer cups(dir_ / "cups");
  ASSERT_TRUE(cups.Running()) << cups.Log();
  ASSERT_TRUE(cups.AddQueue("office")) << cups.Log();
  const std::string server = cups.Server();
  const Result r =
      labelfiletest::RunLabelfile(dir_,
                                  {"print", Sample("sample.xml"), "--data", Sample("sample.csv"),
                                   "--records", "1-3", "--printer", "office"},
                                  "", [&] { ::setenv("CUPS_SERVER", server.c_str(), 1); });
  ASSERT_EQ(r.exit, 0) << r.err << cups.Log();
  EXPECT_NE(r.out.find("printed on office: job "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 labels as pdf"), std::string::npos) << r.out;
  std::vector<fs::path> documents;
  for (const auto& entry : fs::directory_iterator(cups.Out())) documents.push_back(entry.path());
  ASSERT_EQ(documents.size(), 1u);
  const std::string pdf = labelfiletest::ReadAll(documents[0]);
  ASSERT_TRUE(pdf.starts_with("%PDF-")) << pdf.substr(0, 16);
  std::size_t pages = 0;
  for (std::size_t at = 0; (at = pdf.find("/Type /Page\n", at)) != std::string::npos; ++at) ++pages;
  if (pages == 0)
    for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; ++at)
      if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 3u);

  const Result missing =
      labelfiletest::RunLabelfile(dir_, {"print", Sample("sample.xml"), "--printer", "nosuch"}, "",
                                  [&] { ::setenv("CUPS_SERVER", server.c_str(), 1); });
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.err.find("error 68: no printer named nosuch"), std::string::npos)
      << missing.err;
}

}  // namespace
