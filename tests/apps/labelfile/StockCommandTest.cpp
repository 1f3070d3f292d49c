#include <unistd.h>

#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/apps/labelfile/LabelfileProcess.h"

namespace fs = std::filesystem;

namespace {

using labelfiletest::ReadAll;
using labelfiletest::Result;

std::string Sample(const std::string& name) {
  return std::string(LDS_SOURCE_DIR) + "/examples/" + name;
}

// The item codes of the sample's records, in order.
std::vector<std::string> SampleCodes() {
  std::ifstream csv(Sample("sample.csv"));
  std::vector<std::string> codes;
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line))
    if (!line.empty()) codes.push_back(line.substr(0, line.find(',')));
  return codes;
}

// The sample's barcode element, in mm from the label's corner (twips / 56.7).
constexpr double kTwipsPerMm = 1440 / 25.4;
const QRectF kBarcodeBox(15 / kTwipsPerMm, 1365 / kTwipsPerMm, 4410 / kTwipsPerMm,
                         810 / kTwipsPerMm);

// "A4 2x7 105x42.3": two columns of 105 mm, seven rows of 42.3 mm from 0.45 mm.
QPointF SheetPosition(int position) {
  return {(position % 2) * 105.0, 0.45 + (position / 2) * 42.3};
}

QRect Pixels(const QRectF& mm, int dpi) {
  const double k = dpi / 25.4;
  return QRect(
      static_cast<int>(std::floor(mm.left() * k)), static_cast<int>(std::floor(mm.top() * k)),
      static_cast<int>(std::ceil(mm.width() * k)), static_cast<int>(std::ceil(mm.height() * k)));
}

// The leftmost and topmost dark pixel of `region`, in mm from the image's corner.
std::optional<QPointF> InkCorner(const QImage& image, QRect region, int dpi) {
  region = region.intersected(image.rect());
  int left = INT32_MAX, top = INT32_MAX;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
  if (left == INT32_MAX) return std::nullopt;
  return QPointF(left * 25.4 / dpi, top * 25.4 / dpi);
}

std::string Decode(const QImage& image) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                              ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
  return result.isValid() ? result.text() : std::string();
}

class StockCommand : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("labelstock-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "config");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Out(const std::string& name) const { return (dir_ / "out" / name).string(); }
  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "out"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The printer profiles live in the test's own configuration folder.
  Result Spawn(const std::vector<std::string>& args) const {
    const std::string config = (dir_ / "config").string();
    return labelfiletest::RunLabelfile(dir_, args, "", [config] {
      ::setenv("LC_ALL", "C", 1);
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      ::unsetenv("DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
    });
  }

  Result Render(std::vector<std::string> extra) const {
    std::vector<std::string> args{"render", Sample("sample.xml"), "--data", Sample("sample.csv")};
    args.insert(args.end(), extra.begin(), extra.end());
    return Spawn(args);
  }

  fs::path dir_;
};

// The bundled sample on a sheet at 300 dpi: each label's barcode lies where
// the stock puts that label (within 0.1 mm of where it lies on a label of its
// own) and scans as its record's code, record after record, from the start
// position, each record as often as asked, and moved by a printer's offsets.
TEST_F(StockCommand, SheetLabelsLandWhereTheStockHasThemAndScanAsTheirRecords) {
  constexpr int dpi = 300;
  const std::vector<std::string> codes = SampleCodes();
  ASSERT_EQ(codes.size(), 8u);
  // Where the barcode's ink starts on a label printed alone.
  ASSERT_EQ(Render({"--records", "1", "-o", Path("alone.png"), "--dpi", "300"}).exit, 0);
  const QImage alone(QString::fromStdString(Path("alone-0001.png")));
  const auto inkAlone = InkCorner(alone, Pixels(kBarcodeBox, dpi), dpi);
  ASSERT_TRUE(inkAlone);
  ASSERT_EQ(Spawn({"profile", "set", "calibrated", "--offset-x", "15", "--offset-y", "8"}).exit, 0);

  const struct {
    const char* name;
    std::vector<std::string> args;
    int startAt, copies;
    QPointF offset;  // mm
    std::size_t pages;
  } cases[] = {
      {"plain", {}, 1, 1, {}, 1},
      {"start at 5", {"--start-at", "5"}, 5, 1, {}, 1},
      {"copies 2 from 5", {"--start-at", "5", "--copies", "2"}, 5, 2, {}, 2},
      {"profile", {"--profile", "calibrated"}, 1, 1, {1.5, 0.8}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    std::vector<std::string> args{"--stock",        "A4 2x7 105x42.3", "-o",
                                  Out("sheet.png"), "--dpi",           "300"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Render(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(OutFiles().size(), c.pages);
    std::vector<QImage> pages;
    for (std::size_t p = 1; p <= c.pages; ++p) {
      char name[32];
      std::snprintf(name, sizeof name, "sheet-%04zu.png", p);
      pages.emplace_back(QString::fromStdString(Out(name)));
      ASSERT_EQ(pages.back().size(), QSize(2480, 3508));  // A4 at 300 dpi
    }
    for (std::size_t label = 0; label < codes.size() * static_cast<std::size_t>(c.copies);
         ++label) {
      const std::size_t slot = label + static_cast<std::size_t>(c.startAt - 1);
      const QImage& page = pages[slot / 14];
      const QPointF corner = SheetPosition(static_cast<int>(slot % 14)) + c.offset;
      const QRect box = Pixels(kBarcodeBox.translated(corner).adjusted(-0.2, -0.2, 0.2, 0.2), dpi);
      const auto ink = InkCorner(page, box, dpi);
      ASSERT_TRUE(ink) << "label " << label;
      EXPECT_NEAR(ink->x() - corner.x(), inkAlone->x(), 0.1) << "label " << label;
      EXPECT_NEAR(ink->y() - corner.y(), inkAlone->y(), 0.1) << "label " << label;
      EXPECT_EQ(Decode(page.copy(box)), codes[label / static_cast<std::size_t>(c.copies)])
          << "label " << label;
    }
    // Nothing printed before the start position.
    if (c.startAt > 1) {
      EXPECT_FALSE(InkCorner(pages[0], Pixels(QRectF(0, 0, 210, SheetPosition(4).y()), dpi), dpi));
    }
  }
}

// A roll prints one label a page of the label's size.
TEST_F(StockCommand, ARollPrintsOneLabelAPageOfTheLabelsSize) {
  const Result r = Render({"--stock", "Roll 100x150", "--records", "2-4", "-o", Out("roll.png")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("3 labels on 3 pages"), std::string::npos) << r.out;
  ASSERT_EQ(OutFiles(),
            (std::vector<std::string>{"roll-0001.png", "roll-0002.png", "roll-0003.png"}));
  const QImage second(QString::fromStdString(Out("roll-0002.png")));
  EXPECT_EQ(second.size(), QSize(1181, 1772));  // 100 x 150 mm at 300 dpi
  EXPECT_EQ(Decode(second), SampleCodes()[2]);
  EXPECT_EQ(r.err, "");

  // A design larger than the stock's labels is clipped, with a warning.
  const Result small = Render({"--stock", "Roll 60x40", "--records", "1", "-o", Out("small.pdf")});
  ASSERT_EQ(small.exit, 0) << small.err;
  EXPECT_NE(small.err.find("warning: " + Sample("sample.xml") +
                           ": the design (79.4 x 39.7 mm) is larger than the labels of Roll 60x40 "
                           "(60.0 x 40.0 mm); it is clipped to the label"),
            std::string::npos)
      << small.err;
}

// Bars and spaces are whole multiples of one module of whole dots, drawn in
// pure black and white, at the resolutions of label and office printers,
// on a sheet, on a roll and with a printer's scale correction; and they scan.
TEST_F(StockCommand, ModulesAreWholeDotsAtEveryResolution) {
  ASSERT_EQ(Spawn({"profile", "set", "stretchy", "--scale", "-7"}).exit, 0);
  const struct {
    int dpi;
    std::vector<std::string> args;
    QPointF corner;
    double scale;
  } cases[] = {
      {203, {"--stock", "A4 2x7 105x42.3", "--start-at", "4"}, SheetPosition(3), 1},
      {300, {"--stock", "Roll 100x50"}, {}, 1},
      {600, {"--stock", "Roll 100x50"}, {}, 1},
      {203, {"--stock", "Roll 100x50", "--profile", "stretchy"}, {}, 0.993},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    std::vector<std::string> args{"--records",  "3",     "-o",
                                  Out("m.png"), "--dpi", std::to_string(c.dpi)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Render(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    const QImage page(QString::fromStdString(Out("m-0001.png")));
    const QRectF box(c.corner + kBarcodeBox.topLeft() * c.scale, kBarcodeBox.size() * c.scale);
    const QRect pixels = Pixels(box, c.dpi);
    EXPECT_EQ(Decode(page.copy(pixels)), SampleCodes()[2]);
    // A line through the bars, a quarter down the element.
    const int y = pixels.top() + pixels.height() / 4;
    // From the first bar to the last, every bar and space.
    int first = -1, last = -1;
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      const int gray = qGray(page.pixel(x, y));
      ASSERT_TRUE(gray == 0 || gray == 255) << "grey at x " << x << ": " << gray;
      if (gray == 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    std::vector<int> runs{1};
    for (int x = first + 1; x <= last; ++x) {
      if ((qGray(page.pixel(x, y)) == 0) == (qGray(page.pixel(x - 1, y)) == 0))
        ++runs.back();
      else
        runs.push_back(1);
    }
    ASSERT_GT(runs.size(), 20u);
    const int module = *std::min_element(runs.begin(), runs.end());
    for (std::size_t i = 0; i < runs.size(); ++i)
      EXPECT_EQ(runs[i] % module, 0)
          << "run " << i << " of " << runs[i] << " dots, module " << module;
  }
}

// Wrong stocks, positions, counts and profiles: a numbered error that names
// the value, exit 1 and no output.
TEST_F(StockCommand, BadStockInputIsANumberedErrorAndWritesNothing) {
  std::ofstream(Path("notjson.json")) << "{\"name\": ";
  std::ofstream(Path("types.json"))
      << R"({"name": "t", "roll": {"width": 64}, "label": {"width": "60", "height": 40}})";
  std::ofstream(Path("toobig.json"))
      << R"({"name": "b", "page": {"width": 100, "height": 100}, "label": {"width": 70,
            "height": 37}, "columns": 2, "rows": 1, "margin": {"left": 0, "top": 0},
            "pitch": {"x": 70, "y": 37}})";
  std::ofstream(Path("pitch.json"))
      << R"({"name": "p", "page": {"width": 210, "height": 297}, "label": {"width": 70,
            "height": 37}, "columns": 1, "rows": 2, "margin": {"left": 0, "top": 0},
            "pitch": {"x": 70, "y": -37}})";
  const struct {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"--stock", Path("notjson.json")}, "notjson.json: not valid JSON at byte"},
      {{"--stock", Path("types.json")}, "types.json: key label.width must be a number"},
      {{"--stock", Path("toobig.json")}, "page.width) is 100 mm wide"},
      {{"--stock", Path("pitch.json")}, "pitch.json: key pitch.y must be above 0"},
      {{"--stock", Path("missing.json")}, "missing.json: no such stock file"},
      {{"--stock", "A4 9x9 1x1"}, "no stock named 'A4 9x9 1x1'"},
      {{"--stock", "A4 2x7 105x42.3", "--start-at", "15"},
       "--start-at 15: A4 2x7 105x42.3 has positions 1-14"},
      {{"--stock", "Roll 60x40", "--start-at", "2"},
       "--start-at 2: Roll 60x40 has one label a page"},
      {{"--copies", "0"}, "--copies 0: must be from 1"},
      {{"--stock", "A4 3x8 70x37", "--copies", "-2"}, "--copies -2: must be from 1"},
      {{"--profile", "nosuch"}, "--profile nosuch: no printer profile of that name"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"-o", Out("x.pdf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Render(args);
    EXPECT_EQ(r.exit, 1) << c.expected << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("labelfile: error 5: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_TRUE(OutFiles().empty()) << c.expected;
  }
  // A stock kept in a layout is as untrusted as a stock file.
  const std::string layout = Path("kept.xml");
  ASSERT_EQ(Spawn({"resave", Sample("sample.xml"), layout}).exit, 0);
  ASSERT_EQ(Spawn({"stock", "set", layout, "Roll 60x40"}).exit, 0);
  std::string text = ReadAll(layout);
  text.replace(text.find("\"width\":60"), 10, "\"width\":-6");
  std::ofstream(layout, std::ios::binary) << text;
  const Result kept = Spawn({"render", layout, "-o", Out("x.pdf")});
  EXPECT_EQ(kept.exit, 1);
  EXPECT_NE(kept.err.find("kept.xml: key Stock: key label.width must be above 0"),
            std::string::npos)
      << kept.err;
  EXPECT_TRUE(OutFiles().empty());

  // On a sheet too, a symbol that cannot have one dot per module is refused,
  // naming the element and the record, rather than drawn unreadable.
  const Result tiny =
      Render({"--stock", "A4 2x7 105x42.3", "--start-at", "3", "--dpi", "20", "-o", Out("t.png")});
  EXPECT_EQ(tiny.exit, 1);
  EXPECT_NE(tiny.err.find("制表元素_7, record 1: \"A-10001\" as Code 128 does not fit"),
            std::string::npos)
      << tiny.err;
  EXPECT_TRUE(OutFiles().empty());

  // A count that is no number is wrong usage.
  EXPECT_EQ(Render({"-o", Out("x.pdf"), "--copies", "two"}).exit, 2);
}

// The catalogue as a list and as stock files; the stock kept with a layout
// is what render prints on, and clearing it gives back the file as it was.
TEST_F(StockCommand, ListsShowsAndKeepsStocks) {
  const Result list = Spawn({"stock", "list", "--json"});
  ASSERT_EQ(list.exit, 0) << list.err;
  const nlohmann::json stocks = nlohmann::json::parse(list.out);
  EXPECT_GE(stocks.size(), 40u);
  EXPECT_EQ(stocks[0]["name"], "A4 3x8 70x37");
  EXPECT_EQ(stocks[0]["kind"], "sheet");
  EXPECT_EQ(stocks[0]["label"]["width"], 70);
  EXPECT_NE(Spawn({"stock", "list"}).out.find("Roll 4x6in"), std::string::npos);
  const Result bySize = Spawn({"stock", "list", "--json", "--label", "101.6x152.4"});
  ASSERT_EQ(bySize.exit, 0) << bySize.err;
  EXPECT_EQ(nlohmann::json::parse(bySize.out)[0]["name"], "Roll 4x6in");
  EXPECT_EQ(nlohmann::json::parse(bySize.out).size(), 1u);

  const Result show = Spawn({"stock", "show", "a4 2x7 105x42.3"});
  ASSERT_EQ(show.exit, 0) << show.err;
  std::ofstream(Path("mine.json")) << show.out;

  const std::string layout = Path("layout.xml");
  ASSERT_EQ(Spawn({"resave", Sample("sample.xml"), layout}).exit, 0);
  const std::string before = ReadAll(layout);
  const Result set = Spawn({"stock", "set", layout, Path("mine.json")});
  ASSERT_EQ(set.exit, 0) << set.err;
  // The key follows the elements.
  const std::string kept = ReadAll(layout);
  EXPECT_GT(kept.find("<Stock>"), kept.rfind("BillElements10"));
  const Result r = Spawn({"render", layout, "--data", Sample("sample.csv"), "-o", Out("kept.pdf")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("8 labels on 1 page"), std::string::npos) << r.out;
  ASSERT_EQ(Spawn({"stock", "clear", layout}).exit, 0);
  EXPECT_EQ(ReadAll(layout), before);
}

// Profiles are kept per printer in the user's configuration.
TEST_F(StockCommand, ProfilesAreKeptInTheUsersConfiguration) {
  ASSERT_EQ(Spawn({"profile", "set", "zebra", "--dpi", "203", "--offset-x", "-12"}).exit, 0);
  ASSERT_EQ(Spawn({"profile", "set", "zebra", "--scale", "4"}).exit, 0);
  EXPECT_TRUE(fs::exists(dir_ / "config" / "lds" / "printers.ini"));
  EXPECT_EQ(Spawn({"profile", "show", "zebra"}).out,
            "zebra: 203 dpi, offset -12 x 0 (0.1 mm), scale +4 per mille\n");
  // A profile's resolution is the raster's.
  ASSERT_EQ(Render({"--records", "1", "--profile", "zebra", "-o", Out("z.png")}).exit, 0);
  EXPECT_EQ(QImage(QString::fromStdString(Out("z-0001.png"))).width(),
            std::lround(225.0 / 72 * 203));
  const Result bad = Spawn({"profile", "set", "zebra", "--dpi", "9999"});
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find("dpi must be from 50 to 4800, not 9999"), std::string::npos) << bad.err;
  ASSERT_EQ(Spawn({"profile", "remove", "zebra"}).exit, 0);
  EXPECT_EQ(Spawn({"profile", "list"}).out, "");
  EXPECT_EQ(Spawn({"profile", "show", "zebra"}).exit, 1);
}

}  // namespace
