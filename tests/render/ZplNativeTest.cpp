#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "RenderTestSupport.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/sources/CsvTable.h"
#include "tests/support/ZplReader.h"

namespace fs = std::filesystem;

namespace {

using namespace rendertest;

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Where the ink of `image` lies inside `area`, and the narrowest run of ink
// along its rows: the module of a symbol drawn there.
struct Ink {
  QRect bounds;
  int narrowest = 0;
};

Ink InkOf(const QImage& image, QRect area) {
  Ink ink;
  area = area.intersected(image.rect());
  int left = area.right() + 1, top = area.bottom() + 1, right = -1, bottom = -1;
  int narrowest = 1 << 30;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int run = 0;
    for (int x = area.left(); x <= area.right() + 1; ++x) {
      const bool dark = x <= area.right() && IsInk(image.pixel(x, y));
      if (dark) {
        ++run;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      } else if (run > 0) {
        narrowest = std::min(narrowest, run);
        run = 0;
      }
    }
  }
  if (right < 0) return ink;
  ink.bounds = QRect(QPoint(left, top), QPoint(right, bottom));
  ink.narrowest = narrowest;
  return ink;
}

class ZplNativeTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    dir_ = fs::temp_directory_path() /
           ("zpl-native-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The label with one record (columns "v", "w") as ZPL, native or as one
  // picture; `substituted` hears what the native output drew as pictures.
  std::string Render(const std::vector<ElementDesc>& elements, const std::string& csv, int dpi,
                     bool native, render::Symbology symbology = render::Symbology::Code128,
                     std::vector<std::string>* substituted = nullptr) {
    auto label = MakeLabel(300, 200, elements);
    render::LabelPainter painter(*label, {symbology, {}});
    const render::CsvTable table = render::CsvTable::Parse(csv, "data.csv");
    render::LabelBatch::Bind(painter, table, "data.csv");
    const fs::path out = dir_ / (native ? "native.zpl" : "picture.zpl");
    auto output =
        native ? render::LabelOutput::OpenZplNative(out.string(), painter.PageSizeTwips(), dpi)
               : render::LabelOutput::Open(out.string(), painter.PageSizeTwips(), dpi, false);
    render::LabelBatch::Run(painter, &table, 1, 0, *output);
    output->Commit();
    if (substituted) *substituted = output->Substituted();
    return ReadAll(out);
  }

  fs::path dir_;
};

// Every native symbology is its printer command with the record's data, at
// the dots where the picture of the same label has its first module, with
// modules as wide as the picture's.
TEST_F(ZplNativeTest, EachSymbologyIsItsCommandWhereThePictureHasIt) {
  struct Case {
    render::Symbology symbology;
    std::string data, command, field;
    bool matrix;
  };
  const Case cases[] = {
      {render::Symbology::Code128, "A-10001", "^BCN,", "^FDA-10001^FS", false},
      {render::Symbology::Code39, "AB-12", "^B3N,N,", "^FDAB-12^FS", false},
      // The printer adds the check digit.
      {render::Symbology::Ean13, "5901234123457", "^BEN,", "^FD590123412345^FS", false},
      {render::Symbology::QrCode, "HELLO 123", "^BQN,2,", "A,HELLO 123^FS", true},
      {render::Symbology::DataMatrix, "A-10001", "^BXN,", "^FDA-10001^FS", true},
      {render::Symbology::Pdf417, "A-10001 hello", "^B7N,", "^FDA-10001 hello^FS", true},
  };
  for (const Case& c : cases)
    for (const int dpi : {203, 300}) {
      SCOPED_TRACE(c.command + " at " + std::to_string(dpi));
      // Linear symbols in a box too low for their text; matrix ones in a
      // square, off centre to the right.
      ElementDesc barcode;
      barcode.type = tfcanvas::betBarcode;
      barcode.source = "v";
      barcode.align = c.matrix ? 1 : 2;
      barcode.left = 300, barcode.top = 150;
      barcode.width = c.matrix ? 2000 : 3600, barcode.height = c.matrix ? 1500 : 400;
      const std::string csv = "v\n" + c.data + "\n";
      std::vector<std::string> substituted;
      const std::string native = Render({barcode}, csv, dpi, true, c.symbology, &substituted);
      EXPECT_TRUE(substituted.empty()) << substituted.front();
      const std::vector<std::string> formats = zpltest::Formats(native);
      ASSERT_EQ(formats.size(), 1u);
      EXPECT_EQ(formats[0].find("^GF"), std::string::npos);
      EXPECT_NE(formats[0].find(c.field), std::string::npos) << formats[0];

      std::smatch m;
      ASSERT_TRUE(std::regex_search(formats[0], m,
                                    std::regex("\\^FO(\\d+),(\\d+)\\" + c.command.substr(0, 3))))
          << formats[0];
      const QPoint origin(std::stoi(m[1]), std::stoi(m[2]));
      const std::string command = formats[0].substr(static_cast<std::size_t>(m.position(0)));
      EXPECT_TRUE(command.starts_with(m[0].str() + c.command.substr(3))) << command;

      const zpltest::Graphic picture =
          zpltest::ReadGraphicField(Render({barcode}, csv, dpi, false, c.symbology));
      ASSERT_TRUE(picture.error.empty()) << picture.error;
      const double k = dpi / 1440.0;
      const Ink ink = InkOf(picture.image, QRectF(barcode.left * k, barcode.top * k,
                                                  barcode.width * k, barcode.height * k)
                                               .toRect());
      ASSERT_FALSE(ink.bounds.isEmpty());
      EXPECT_EQ(origin, ink.bounds.topLeft());
      // ^BY for the linear symbols and PDF417, the magnification or module
      // height of QR Code and Data Matrix.
      const std::regex module(c.matrix && c.symbology != render::Symbology::Pdf417
                                  ? "\\^B[QX]N,(?:2,)?(\\d+)"
                                  : "\\^BY(\\d+)");
      ASSERT_TRUE(std::regex_search(formats[0], m, module));
      EXPECT_EQ(std::stoi(m[1]), ink.narrowest);
      if (c.symbology == render::Symbology::DataMatrix) {
        // The symbol's size, so that the printer's is the same.
        const int side = (ink.bounds.width()) / ink.narrowest;
        EXPECT_NE(formats[0].find(",200," + std::to_string(side) + "," + std::to_string(side)),
                  std::string::npos)
            << formats[0];
      }
    }
}

// Data never becomes a command: '^', '~', the hex indicator and control
// characters of a value are hex under ^FH, in a text and in a barcode, and
// every command in the format is one we write.
TEST_F(ZplNativeTest, DataThatLooksLikeCommandsStaysInItsField) {
  ElementDesc text;
  text.type = tfcanvas::betField, text.name = "text", text.source = "v";
  text.width = 3000, text.height = 400;
  ElementDesc barcode;
  barcode.type = tfcanvas::betBarcode, barcode.name = "code", barcode.source = "v";
  barcode.top = 600, barcode.width = 4000, barcode.height = 600;
  const std::string value = "A^XZ~JA_\\\x01^FD";
  std::vector<std::string> substituted;
  const std::string zpl = Render({text, barcode}, "v\n\"" + value + "\"\n", 203, true,
                                 render::Symbology::Code128, &substituted);
  EXPECT_TRUE(substituted.empty()) << substituted.front();
  const std::vector<std::string> formats = zpltest::Formats(zpl);
  ASSERT_EQ(formats.size(), 1u) << zpl;
  // In the text's field block '\' is doubled; in the barcode it is itself.
  EXPECT_NE(formats[0].find("^FH_^FDA_5EXZ_7EJA_5F\\\\_01_5EFD^FS"), std::string::npos)
      << formats[0];
  EXPECT_NE(formats[0].find("^FH_^FDA_5EXZ_7EJA_5F\\_01_5EFD^FS"), std::string::npos) << formats[0];
  const std::set<std::string> ours = {"^XA", "^XZ", "^PW", "^LL", "^LH", "^CI", "^FO",
                                      "^A0", "^FB", "^FH", "^FD", "^FS", "^BY", "^BC"};
  const std::regex command("[\\^~][A-Z0-9@]{2}");
  for (auto it = std::sregex_iterator(formats[0].begin(), formats[0].end(), command);
       it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(ours.count(it->str())) << it->str() << " in " << formats[0];
}

// What the printer cannot draw goes into one graphic field, and is named:
// Chinese text, a check box, an element with a background and the one
// under it, each once however many records it has. The rest stays native:
// the Latin text in the printer's font, borders as boxes.
TEST_F(ZplNativeTest, WhatThePrinterCannotDrawIsAPictureAndNamed) {
  ElementDesc latin;
  latin.name = "latin", latin.value = "Hello", latin.border = 1;
  latin.width = 1800, latin.height = 400;
  ElementDesc chinese;
  chinese.type = tfcanvas::betField, chinese.name = "chinese", chinese.source = "v";
  chinese.top = 500, chinese.width = 1800, chinese.height = 400;
  ElementDesc check;
  check.type = tfcanvas::betCheckBox, check.name = "check";
  check.left = 2000, check.width = 1500, check.height = 400;
  ElementDesc under;
  under.name = "under", under.value = "x";
  under.top = 1000, under.width = 1800, under.height = 400;
  ElementDesc over;
  over.name = "over", over.value = "y", over.backColor = 0;
  over.left = 900, over.top = 1200, over.width = 1800, over.height = 600;

  std::vector<std::string> substituted;
  const std::string zpl = Render({latin, chinese, check, under, over}, "v\n螺丝钉\n垫片\n", 203,
                                 true, render::Symbology::Code128, &substituted);
  const std::vector<std::string> expected = {"chinese ('螺', which the printer's font lacks)",
                                             "check (check box)", "over (a coloured background)",
                                             "under (under over)"};
  EXPECT_EQ(substituted, expected);

  const std::vector<std::string> formats = zpltest::Formats(zpl);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_NE(formats[0].find("^CI28"), std::string::npos);
  EXPECT_NE(formats[0].find("^A0N,"), std::string::npos);
  EXPECT_NE(formats[0].find("^FB"), std::string::npos);
  EXPECT_NE(formats[0].find("^FDHello^FS"), std::string::npos);
  EXPECT_EQ(formats[0].find("螺"), std::string::npos);
  // The border of "latin", one canvas pixel (two dots) wide.
  EXPECT_NE(formats[0].find("^FO0,0^GB254,56,2,B,0^FS"), std::string::npos) << formats[0];

  std::smatch m;
  ASSERT_TRUE(std::regex_search(formats[0], m, std::regex("\\^FO(\\d+),(\\d+)\\^GFA")));
  const QPoint at(std::stoi(m[1]), std::stoi(m[2]));
  const zpltest::Graphic picture = zpltest::ReadGraphicField(formats[0]);
  ASSERT_TRUE(picture.error.empty()) << picture.error;
  const double k = 203 / 1440.0;
  const auto inkAt = [&](const ElementDesc& e) {
    const QRect box = QRectF(e.left * k, e.top * k, e.width * k, e.height * k).toRect();
    return InkIn(picture.image, box.translated(-at));
  };
  EXPECT_GT(inkAt(chinese), 100);
  EXPECT_GT(inkAt(check), 20);
  EXPECT_EQ(inkAt(latin), 0);
}

}  // namespace
