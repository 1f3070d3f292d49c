#include <gtest/gtest.h>

#include <ZXing/BarcodeFormat.h>

#include "RenderTestSupport.h"
#include "render/RenderError.h"
#include "render/paint/BarcodeSymbol.h"

namespace {

using namespace rendertest;
using render::Symbology;

struct DecodeCase {
  Symbology symbology;
  std::string value;
  std::string decoded;  // what a scanner reads back; the value itself when empty
  int widthTwips = 4320;
  int heightTwips = 1440;
  DecodeCase(Symbology s, std::string v, std::string d = "", int w = 4320, int h = 1440)
      : symbology(s), value(std::move(v)), decoded(std::move(d)), widthTwips(w), heightTwips(h) {}
};

class BarcodeDecode : public ::testing::TestWithParam<DecodeCase> {
protected:
  void SetUp() override { EnsureApp(); }
};

// Every symbology, rendered as a merged record into its element's box at
// 300 dpi, scans back to the record's value.
TEST_P(BarcodeDecode, ScansBackFromThePage) {
  const DecodeCase& c = GetParam();
  ElementDesc barcode;
  barcode.type = tfcanvas::betBarcode;
  barcode.name = "code";
  barcode.source = "cInvCode";
  barcode.left = 150;
  barcode.top = 150;
  barcode.width = c.widthTwips;
  barcode.height = c.heightTwips;
  barcode.align = 2;
  auto label = MakeLabel((c.widthTwips + 300) / 15, (c.heightTwips + 300) / 15, {barcode});
  render::LabelPainter painter(*label, {c.symbology, {}});
  ASSERT_TRUE(painter.BindColumns({"cInvCode"}).empty());
  const std::vector<std::string> record{c.value};
  const QImage image = RenderImage(painter, 300, &record, 1);
  const auto format =
      c.symbology == Symbology::Ean13 ? ZXing::BarcodeFormat::EAN13 : ZXing::BarcodeFormat::Any;
  EXPECT_EQ(Decode(image, format), c.decoded.empty() ? c.value : c.decoded);
}

// The longest value zint takes in Code 128: 60 symbol characters, two
// digits each.
const std::string kDigits120 = [] {
  std::string s;
  for (int i = 0; i < 12; ++i) s += "1234567890";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Symbologies, BarcodeDecode,
    ::testing::Values(DecodeCase{Symbology::Code128, "cInvCode"},
                      DecodeCase{Symbology::Code128, "0001234567"},
                      DecodeCase{Symbology::Code128, "A-10002 / x"},
                      DecodeCase{Symbology::Code128, kDigits120, "", 12960, 1440},
                      DecodeCase{Symbology::Code39, "CINV-CODE 42"},
                      DecodeCase{Symbology::Code39, "0007"},
                      DecodeCase{Symbology::Code39Extended, "abc-123"},
                      DecodeCase{Symbology::Ean13, "590123412345", "5901234123457"},
                      DecodeCase{Symbology::Ean13, "4006381333931"},
                      DecodeCase{Symbology::Ean13, "001234567890", "0012345678905"},
                      DecodeCase{Symbology::QrCode, "存货编码 螺丝钉 M3×8"},
                      DecodeCase{Symbology::QrCode, "0001"},
                      DecodeCase{Symbology::QrCode, std::string(400, 'Q') + "末", "", 4320, 4320},
                      DecodeCase{Symbology::DataMatrix, "A-10001"},
                      DecodeCase{Symbology::DataMatrix, "数量 1200"},
                      DecodeCase{Symbology::DataMatrix, std::string(300, '7'), "", 4320, 4320},
                      DecodeCase{Symbology::Pdf417, "cInvCode 0001"},
                      DecodeCase{Symbology::Pdf417, "弹簧垫圈", "", 5760, 1440}));

struct FailCase {
  Symbology symbology;
  std::string value;
  std::string reason;  // a piece of zint's explanation
};

class BarcodeRefusal : public ::testing::TestWithParam<FailCase> {
protected:
  void SetUp() override { EnsureApp(); }
};

// A value the symbology cannot hold stops the run with the element's name,
// the record number and zint's reason; it never prints a blank.
TEST_P(BarcodeRefusal, NamesElementRecordAndReason) {
  const FailCase& c = GetParam();
  ElementDesc barcode;
  barcode.type = tfcanvas::betBarcode;
  barcode.name = "制表元素_7";
  barcode.source = "cInvCode";
  barcode.width = 4320;
  auto label = MakeLabel(300, 150, {barcode});
  render::LabelPainter painter(*label, {c.symbology, {}});
  painter.BindColumns({"cInvCode"});
  const std::vector<std::string> record{c.value};
  try {
    RenderImage(painter, 96, &record, 3);
    FAIL() << "no error for " << c.value;
  } catch (const render::RenderError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("制表元素_7"), std::string::npos) << message;
    EXPECT_NE(message.find("record 3"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(message.find("Error "), std::string::npos)
        << "zint's error number leaks: " << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, BarcodeRefusal,
    ::testing::Values(FailCase{Symbology::Ean13, "ABC", "Invalid character"},
                      FailCase{Symbology::Ean13, "1234567", "12 digits"},
                      FailCase{Symbology::Ean13, "12345678901", "12 digits"},
                      FailCase{Symbology::Code39, "abc-123", "extended form, code39ext"},
                      // 288 dots across at 96 dpi: a module each is more.
                      FailCase{Symbology::Code128, std::string(40, 'K'), "under one dot"},
                      FailCase{Symbology::Code39, std::string(60, 'K'), "under one dot"},
                      FailCase{Symbology::QrCode, std::string(300, 'q'), "under one dot"},
                      FailCase{Symbology::Ean13, "5901234123458", "check digit"},
                      FailCase{Symbology::Ean13, "59012341234567", "too long"},
                      FailCase{Symbology::Code128, "存货", "Invalid character"},
                      FailCase{Symbology::Code128, kDigits120 + "1", "too long"},
                      FailCase{Symbology::QrCode, "", "no data"}));

// The ink's left and right columns in `image`, -1 when it has none.
std::pair<int, int> InkColumns(const QImage& image) {
  int left = -1, right = -1;
  for (int x = 0; x < image.width(); ++x)
    if (InkIn(image, QRect(x, 0, 1, image.height())) > 0) {
      if (left < 0) left = x;
      right = x;
    }
  return {left, right};
}

QImage DrawSymbol(const render::BarcodeSymbol& symbol, QRectF box, int align, int fontPixels) {
  QImage image(1000, 400, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  render::BarcodeSymbol::Placement at;
  at.box = box;
  at.align = align;
  at.font.setPixelSize(fontPixels);
  symbol.Draw(p, at);
  return image;
}

// Left, right and centred put the symbol (its quiet zones included) at that
// side of the box, or in its middle; it still scans.
TEST(BarcodeSymbolTest, AlignsTheSymbolInItsBox) {
  EnsureApp();
  for (Symbology symbology : {Symbology::Code128, Symbology::QrCode}) {
    const auto symbol = render::BarcodeSymbol::Encode(symbology, "A-1");
    const QRectF box(100, 20, 800, 360);
    const double module = std::floor(std::min(
        800 / symbol.WidthModules(), symbol.IsLinear() ? 1e9 : 360 / symbol.HeightModules()));
    const double quiet = symbol.IsLinear() ? 10 * module : 4 * module;
    const double width = module * symbol.WidthModules();
    for (int align : {0, 1, 2}) {
      const QImage image = DrawSymbol(symbol, box, align, 20);
      const auto [left, right] = InkColumns(image);
      const double start = align == 0   ? box.left()
                           : align == 1 ? box.right() - width
                                        : box.left() + (box.width() - width) / 2;
      EXPECT_NEAR(left, start + quiet, 1) << SymbologyTitle(symbology) << " align " << align;
      EXPECT_NEAR(right + 1, start + width - quiet, 1)
          << SymbologyTitle(symbology) << " align " << align;
      EXPECT_EQ(Decode(image), "A-1") << align;
    }
  }
}

// The human-readable text of a linear symbol goes under its bars while the
// box has room for it and the bars keep half the height; beyond, it is left
// out and the bars take the whole box.
TEST(BarcodeSymbolTest, KeepsTheTextUnderShortBarsWhileItFits) {
  EnsureApp();
  const auto symbol = render::BarcodeSymbol::Encode(Symbology::Code128, "A1");
  ASSERT_EQ(symbol.HumanText(), "A1");
  const QRectF box(100, 100, 800, 100);
  const int bottomRow = 199;
  auto barsReachBottom = [&](const QImage& image) {
    // Bars are full columns of ink; the text's strokes do not fill its line.
    int full = 0;
    const auto [left, right] = InkColumns(image);
    for (int x = left; x <= right; ++x)
      full += IsInk(image.pixel(x, bottomRow)) && IsInk(image.pixel(x, 101)) ? 1 : 0;
    return full;
  };
  const QImage withText = DrawSymbol(symbol, box, 2, 30);  // 30 of 100 pixels: fits
  EXPECT_GT(InkIn(withText, QRect(100, 170, 800, 30)), 0) << "no text under the bars";
  EXPECT_EQ(barsReachBottom(withText), 0) << "the bars run through the text's line";
  const QImage tooTall = DrawSymbol(symbol, box, 2, 60);  // over half the box
  EXPECT_GT(barsReachBottom(tooTall), 10) << "bars do not fill the box without text";
}

// Text outside ASCII goes into a QR symbol as UTF-8 under its ECI, so that
// a scanner reads it back as the same characters; ASCII needs none.
TEST(BarcodeSymbolTest, NonAsciiQrCarriesTheUtf8Eci) {
  EnsureApp();
  for (const std::string value : {"é 存货", "A-1"}) {
    const auto symbol = render::BarcodeSymbol::Encode(Symbology::QrCode, value);
    const ZXing::Result result = Scan(DrawSymbol(symbol, QRectF(100, 20, 800, 360), 2, 20));
    ASSERT_TRUE(result.isValid()) << value;
    EXPECT_EQ(result.text(), value);
    EXPECT_EQ(result.hasECI(), value != "A-1") << value;
  }
}

TEST(BarcodeSymbolTest, FillsTheBoxWithWholePixelModules) {
  EnsureApp();
  // Linear: the bars span the box's width as far as whole pixels per
  // module allow and stretch to its height; a matrix keeps square modules.
  for (Symbology symbology : {Symbology::Code128, Symbology::QrCode}) {
    const auto symbol = render::BarcodeSymbol::Encode(symbology, "A-10001");
    QImage image(1000, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    render::BarcodeSymbol::Placement at;
    at.box = QRectF(50, 20, 900, 360);
    at.font.setPixelSize(20);
    symbol.Draw(p, at);
    p.end();
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (IsInk(image.pixel(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(left, 50);
    ASSERT_LE(right, 949);
    ASSERT_GE(top, 20);
    ASSERT_LE(bottom, 379);
    // Quiet zones: ten modules each side of Code 128, four around QR.
    if (symbol.IsLinear()) {
      const double module = std::floor(900 / symbol.WidthModules());
      EXPECT_NEAR(right - left + 1, (symbol.WidthModules() - 20) * module, 1)
          << "bars not on whole pixels";
      EXPECT_GT(bottom - top, 300) << "bars do not fill the height";
    } else {
      const double module = std::floor(360 / symbol.HeightModules());
      EXPECT_NEAR(right - left, bottom - top, 1) << "modules are not square";
      EXPECT_NEAR(bottom - top + 1, (symbol.HeightModules() - 8) * module, 1);
    }
  }
}

// Whole-pixel modules leave the symbol narrower than its box: the element's
// alignment says on which side the rest of the box lies.
TEST(BarcodeSymbolTest, TheSymbolSitsInItsBoxByTheElementsAlignment) {
  EnsureApp();
  const auto symbol = render::BarcodeSymbol::Encode(Symbology::Code128, "A-10001");
  const QRectF box(50, 20, 900, 200);
  const double module = std::floor(box.width() / symbol.WidthModules());
  const double spare = box.width() - module * symbol.WidthModules();
  ASSERT_GT(spare, 4) << "pick a box that whole modules do not fill";
  const auto inkSpan = [&](int align) {
    QImage image(1000, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    render::BarcodeSymbol::Placement at;
    at.box = box;
    at.align = align;
    symbol.Draw(p, at);
    p.end();
    int left = image.width(), right = -1;
    for (int x = 0; x < image.width(); ++x)
      if (IsInk(image.pixel(x, 100))) left = std::min(left, x), right = std::max(right, x);
    return std::pair(left, right);
  };
  const auto [left0, right0] = inkSpan(0);
  const auto [left1, right1] = inkSpan(1);
  const auto [left2, right2] = inkSpan(2);
  // Ten modules of quiet zone on each side of Code 128's bars.
  EXPECT_NEAR(left0, box.left() + 10 * module, 1);
  EXPECT_NEAR(right1, box.right() - 10 * module - 1, 1) << "right-aligned: flush with the right";
  EXPECT_NEAR(left1 - left0, spare, 1);
  EXPECT_NEAR(left2 - left0, spare / 2, 1);
  EXPECT_EQ(right1 - left1, right0 - left0);
}

}  // namespace
