#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <atomic>
#include <thread>

#include "RenderTestSupport.h"
#include "SourceTestSupport.h"
#include "render/RenderError.h"
#include "render/output/CounterState.h"
#include "render/output/RecordRun.h"
#include "render/sources/RecordSource.h"

namespace {

using namespace rendertest;
using render::Counter;

// Every symbol on a page, left to right.
std::vector<std::string> Symbols(const QImage& page) {
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                              ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
  auto results = ZXing::ReadBarcodes(view, ZXing::DecodeHints().setTryHarder(true));
  std::sort(results.begin(), results.end(), [](const ZXing::Result& a, const ZXing::Result& b) {
    return a.position().topLeft().x < b.position().topLeft().x;
  });
  std::vector<std::string> texts;
  for (const auto& r : results) texts.push_back(r.text());
  return texts;
}

// A label with two Code 128 barcodes side by side: the record's code and
// its serial.
std::shared_ptr<tfcanvas::CEntityLabel> CodeAndSerialLabel() {
  ElementDesc code;
  code.type = tfcanvas::betBarcode;
  code.name = "code";
  code.source = "code";
  code.left = 150;
  code.top = 150;
  code.width = 2880;
  code.height = 900;
  ElementDesc serial = code;
  serial.name = "serial";
  serial.source = "SN";
  serial.left = 3450;
  return MakeLabel(430, 80, {code, serial});
}

struct Printed {
  std::vector<std::size_t> pages;
  std::vector<std::vector<std::string>> symbols;
  std::int64_t counterNext = 0;
};

Printed Print(render::RecordSource& source, const render::RunPlan& plan) {
  auto label = CodeAndSerialLabel();
  render::LabelPainter painter(*label);
  render::RecordRun run(source, plan);
  run.Bind(painter);
  Printed printed;
  ImageOutput output(painter.PageSizeTwips(), 200, [&](std::size_t number, const QImage& page) {
    printed.pages.push_back(number);
    printed.symbols.push_back(Symbols(page));
  });
  run.Run(painter, output);
  EXPECT_EQ(run.Labels(), printed.pages.size());
  printed.counterNext = run.CounterNext();
  return printed;
}

// Each record prints as many labels as its copies field says (0: none), the
// counter runs on across the copies, zero-padded, and the pages are named by
// their place in the run.
TEST(RecordRunTest, CopiesFromAFieldWithARunningSerial) {
  EnsureApp();
  TempFolder dir;
  auto source =
      render::RecordSource::Open(dir.File("items.csv", "code,qty\nA-1,2\nB-2,0\nC-3, 1 \nD-4,1\n"));
  render::RunPlan plan;
  plan.copiesFrom = "QTY";
  plan.counter = Counter::Parse("SN=7:5:4");
  plan.counterNext = 98;  // kept from an earlier run
  plan.last = 3;
  const Printed printed = Print(*source, plan);
  EXPECT_EQ(printed.pages, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(printed.symbols, (std::vector<std::vector<std::string>>{
                                 {"A-1", "0098"}, {"A-1", "0103"}, {"C-3", "0108"}}));
  EXPECT_EQ(printed.counterNext, 113);
}

// Without copies the pages keep their record numbers; a column of the
// counter's name is overwritten by the counter.
TEST(RecordRunTest, CounterFillsItsFieldEvenWhereTheDataHasIt) {
  EnsureApp();
  TempFolder dir;
  auto source = render::RecordSource::Open(dir.File("items.csv", "code,SN\nA-1,x\nB-2,y\nC-3,z\n"));
  render::RunPlan plan;
  plan.first = 2;
  plan.counter = Counter::Parse("sn=1");
  const Printed printed = Print(*source, plan);
  EXPECT_EQ(printed.pages, (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(printed.symbols, (std::vector<std::vector<std::string>>{{"B-2", "1"}, {"C-3", "2"}}));
}

// With a skip function a label that cannot be drawn is handed over and left
// out, and takes no serial.
TEST(RecordRunTest, SkippedLabelsTakeNoSerial) {
  EnsureApp();
  TempFolder dir;
  auto source = render::RecordSource::Open(dir.File("items.csv", "code\nA-1\n存货\nC-3\n"));
  render::RunPlan plan;
  plan.counter = Counter::Parse("SN=1");
  auto label = CodeAndSerialLabel();
  render::LabelPainter painter(*label);
  render::RecordRun run(*source, plan);
  run.Bind(painter);
  std::vector<std::vector<std::string>> symbols;
  ImageOutput output(painter.PageSizeTwips(), 200,
                     [&](std::size_t, const QImage& page) { symbols.push_back(Symbols(page)); });
  std::vector<std::size_t> skipped;
  run.Run(painter, output, {}, {},
          [&](std::size_t number, const render::RenderError&) { skipped.push_back(number); });
  EXPECT_EQ(skipped, std::vector<std::size_t>{2});
  EXPECT_EQ(symbols, (std::vector<std::vector<std::string>>{{"A-1", "1"}, {"C-3", "2"}}));
  EXPECT_EQ(run.CounterNext(), 3);
}

// A copies value that is not a whole number from 0 to 100,000 stops the run
// at its record; a copies field the data lacks stops it before it starts.
TEST(RecordRunTest, CopiesMustBeAWholeNumberUpToTheLimit) {
  EnsureApp();
  for (const std::string bad : {"x", "-1", "100001", "2.5", "", "1e3"}) {
    TempFolder dir;
    auto source = render::RecordSource::Open(
        dir.File("items.csv", "code,qty,SN\nA-1,1,s1\nB-2," + bad + ",s2\n"));
    render::RunPlan plan;
    plan.copiesFrom = "qty";
    try {
      Print(*source, plan);
      ADD_FAILURE() << "no error for '" << bad << "'";
    } catch (const render::RenderError& e) {
      EXPECT_NE(std::string(e.what()).find("items.csv: record 2: the copies field qty holds \"" +
                                           bad + "\", not a whole number from 0 to 100000"),
                std::string::npos)
          << e.what();
    }
  }
  TempFolder dir;
  auto source = render::RecordSource::Open(dir.File("items.csv", "code,SN\nA-1,1\n"));
  render::RunPlan plan;
  plan.copiesFrom = "qty";
  try {
    Print(*source, plan);
    ADD_FAILURE() << "no error";
  } catch (const render::RenderError& e) {
    EXPECT_NE(std::string(e.what()).find("no column qty (the copies field)"), std::string::npos)
        << e.what();
  }
}

TEST(RecordRunTest, CounterSpecifications) {
  struct Case {
    const char* text;
    bool valid;
    std::int64_t first;
    std::string printed;  // the first value as printed
  };
  for (const Case& c :
       {Case{"SN=1", true, 1, "1"}, Case{"SN=5:2:6", true, 5, "000005"},
        Case{"SN=-3:-1:3", true, -3, "-003"}, Case{"SN", false, 0, ""}, Case{"=1", false, 0, ""},
        Case{"SN=1:0", false, 0, ""}, Case{"SN=a", false, 0, ""}, Case{"SN=1:1:33", false, 0, ""},
        Case{"SN=1:1:1:1", false, 0, ""}, Case{"SN=", false, 0, ""}}) {
    const auto counter = Counter::Parse(c.text);
    EXPECT_EQ(counter.has_value(), c.valid) << c.text;
    if (counter && c.valid) {
      EXPECT_EQ(counter->start, c.first) << c.text;
      EXPECT_EQ(counter->Text(counter->start), c.printed) << c.text;
    }
  }
}

// The state file keeps the next number; a second holder waits for the
// first to let go and then sees what it saved.
TEST(CounterStateTest, KeepsTheNextNumberAndLetsOneRunAtATime) {
  TempFolder dir;
  const std::string path = dir.File("serial.state");
  std::atomic<bool> secondHas{false};
  std::optional<std::int64_t> secondSaw;
  std::thread second;
  {
    render::CounterState first(path);
    EXPECT_FALSE(first.Next().has_value());
    second = std::thread([&] {
      render::CounterState waiting(path);
      secondSaw = waiting.Next();
      secondHas = true;
      waiting.Save(secondSaw.value_or(0) + 10);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondHas) << "the second holder did not wait";
    first.Save(42);
  }  // `first` lets go
  second.join();
  EXPECT_EQ(secondSaw, 42);
  EXPECT_EQ(render::CounterState(path).Next(), 52);

  std::ofstream(path) << "12abc\n";
  EXPECT_THROW(render::CounterState{path}, render::RenderError);
}

}  // namespace
