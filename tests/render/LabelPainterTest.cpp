#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "RenderTestSupport.h"
#include "render/RenderError.h"

namespace {

using namespace rendertest;

// `faint` counts the light edge pixels of small antialiased text too.
QRect InkBounds(const QImage& image, bool faint = false) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (faint ? qGray(image.pixel(x, y)) < 224 : IsInk(image.pixel(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class LabelPainterTest : public ::testing::Test {
protected:
  void SetUp() override { EnsureApp(); }
};

// Twips are physical: a framed 1440 by 720-twip element at one inch from
// the corner spans dpi by dpi/2 pixels at every resolution.
TEST_F(LabelPainterTest, ElementsHaveTheirPhysicalSize) {
  ElementDesc frame;
  frame.left = 1440;
  frame.top = 720;
  frame.border = 1;
  auto label = MakeLabel(200, 100, {frame});
  render::LabelPainter painter(*label);
  for (int dpi : {96, 300, 600}) {
    const QImage image = RenderImage(painter, dpi);
    EXPECT_EQ(image.size(), QSize(qRound(200 * dpi / 96.0), qRound(100 * dpi / 96.0))) << dpi;
    const QRect ink = InkBounds(image);
    EXPECT_NEAR(ink.left(), dpi, 1) << dpi;
    EXPECT_NEAR(ink.top(), dpi / 2, 1) << dpi;
    EXPECT_NEAR(ink.width(), dpi, 1) << dpi;
    EXPECT_NEAR(ink.height(), dpi / 2, 1) << dpi;
  }
}

TEST_F(LabelPainterTest, PageWithoutSizeTakesTheDesignersDefault) {
  auto label = MakeLabel(0, -5, {});
  render::LabelPainter painter(*label);
  EXPECT_EQ(painter.PageSizeTwips(), QSizeF(4500, 2250));
}

// Chinese prints under the C locale, inside its box, in the simplified
// shapes: 宋体 as Noto Serif CJK SC, an unknown font falling back to the SC
// sans face, never to the Japanese shapes a generic fallback would pick.
TEST_F(LabelPainterTest, ChinesePrintsInSimplifiedShapes) {
  // 骨 and 直 are drawn differently in China and in Japan.
  const std::string text = "骨直角";
  auto render = [&](const std::string& font) {
    ElementDesc field;
    field.type = tfcanvas::betField;
    field.value = "caption";
    field.source = "cInvName";
    field.left = 300;
    field.top = 300;
    field.width = 2880;
    field.font = font;
    auto label = MakeLabel(250, 100, {field});
    render::LabelPainter painter(*label);
    painter.BindColumns({"cInvName"});
    const std::vector<std::string> record{text};
    return RenderImage(painter, 300, &record, 1);
  };
  const QImage song = render("宋体");
  const QRect box(300 * 300 / 1440, 300 * 300 / 1440, 2880 * 300 / 1440, 720 * 300 / 1440);
  EXPECT_GT(InkIn(song, box), 500);
  EXPECT_EQ(InkIn(song, box), InkIn(song, song.rect())) << "ink outside the element's box";
  EXPECT_EQ(song, render("Noto Serif CJK SC"));
  EXPECT_NE(song, render("Noto Serif CJK JP"));
  const QImage unknown = render("No Such Font Anywhere");
  EXPECT_EQ(unknown, render("Noto Sans CJK SC"));
  EXPECT_NE(unknown, render("Noto Sans CJK JP"));
}

// What each kind prints, shown by comparing with a label element that
// holds the expected text.
TEST_F(LabelPainterTest, FieldsPrintTheirRecordOrTheirCaption) {
  auto textOf = [](const ElementDesc& element, const std::vector<std::string>& columns,
                   const std::vector<std::string>* record) {
    auto label = MakeLabel(200, 60, {element});
    render::LabelPainter painter(*label, {render::Symbology::Code128, QDate(2024, 5, 1)});
    painter.BindColumns(columns);
    return RenderImage(painter, 200, record, 1);
  };
  auto labelWith = [&](const std::string& text) {
    ElementDesc shown;
    shown.value = text;
    shown.width = 2880;
    return textOf(shown, {}, nullptr);
  };
  ElementDesc field;
  field.type = tfcanvas::betField;
  field.value = "存货名称";
  field.source = "cInvName";
  field.width = 2880;
  const std::vector<std::string> record{"x", "螺丝钉"};
  EXPECT_EQ(textOf(field, {"code", "CINVNAME"}, &record), labelWith("螺丝钉"));
  EXPECT_EQ(textOf(field, {"code", "cInvName"}, nullptr), labelWith("存货名称"));
  EXPECT_EQ(textOf(field, {"code", "other"}, &record), labelWith("存货名称"));
  ElementDesc date = field;
  date.type = tfcanvas::betDate;
  date.source.clear();
  // The tests run under the C locale, which has no user's short date.
  EXPECT_EQ(textOf(date, {"code"}, &record), labelWith("2024/05/01"));
  date.source = "cInvName";
  EXPECT_EQ(textOf(date, {"code", "cInvName"}, &record), labelWith("螺丝钉"));
}

TEST_F(LabelPainterTest, BarcodeWithoutRecordEncodesItsFieldCode) {
  ElementDesc barcode;
  barcode.type = tfcanvas::betBarcode;
  barcode.value = "存货编码";
  barcode.source = "cInvCode";
  barcode.width = 4320;
  barcode.height = 1080;
  auto label = MakeLabel(300, 80, {barcode});
  EXPECT_EQ(Decode(RenderImage(render::LabelPainter(*label), 300)), "cInvCode");
  barcode.source.clear();
  barcode.value = "A-7";
  label = MakeLabel(300, 80, {barcode});
  EXPECT_EQ(Decode(RenderImage(render::LabelPainter(*label), 300)), "A-7");
}

TEST_F(LabelPainterTest, MissingColumnsAreNamedOnceInElementOrder) {
  ElementDesc a, b, c, d;
  a.type = tfcanvas::betField, a.source = "cInvName";
  b.type = tfcanvas::betBarcode, b.source = "cInvCode";
  c.type = tfcanvas::betField, c.source = "cInvName";
  d.type = tfcanvas::betLabel, d.source = "notAColumn";  // labels print their text
  auto label = MakeLabel(300, 150, {a, b, c, d});
  render::LabelPainter painter(*label);
  EXPECT_EQ(painter.BindColumns({"allowQty"}), (std::vector<std::string>{"cInvName", "cInvCode"}));
  EXPECT_TRUE(painter.BindColumns({"cinvcode", "CINVNAME"}).empty());
}

// Borders as the element holds them; tables and unknown kinds print nothing.
TEST_F(LabelPainterTest, BordersAndKindsThatDoNotPrint) {
  auto render = [](tfcanvas::EnumBillElementType type, int border) {
    ElementDesc s;
    s.type = type;
    s.border = border;
    s.value = "";
    s.name = "";
    auto label = MakeLabel(96, 48, {s});
    return RenderImage(render::LabelPainter(*label), 96);
  };
  const QImage none = render(tfcanvas::betLabel, 0);
  EXPECT_EQ(InkIn(none, none.rect()), 0);
  const QImage frame = render(tfcanvas::betLabel, 1);
  EXPECT_EQ(InkIn(frame, QRect(0, 0, 96, 1)), 96);
  EXPECT_EQ(InkIn(frame, QRect(0, 0, 1, 48)), 48);
  const QImage bottom = render(tfcanvas::betLabel, 2);
  EXPECT_EQ(InkIn(bottom, QRect(0, 47, 96, 1)), 96);
  EXPECT_EQ(InkIn(bottom, QRect(0, 0, 96, 47)), 0);
  const QImage table = render(tfcanvas::betTable, 1);
  EXPECT_EQ(InkIn(table, table.rect()), 0);
  const QImage unknown = render(static_cast<tfcanvas::EnumBillElementType>(42), 1);
  EXPECT_EQ(InkIn(unknown, unknown.rect()), 0);
}

TEST_F(LabelPainterTest, TextIsAlignedTwoPixelsFromItsSide) {
  auto inkOf = [](int align) {
    ElementDesc s;
    s.value = "ABC";
    s.width = 1440;
    s.align = align;
    auto label = MakeLabel(96, 48, {s});
    return InkBounds(RenderImage(render::LabelPainter(*label), 96), true);
  };
  const QRect left = inkOf(0), right = inkOf(1), centre = inkOf(2), other = inkOf(7);
  EXPECT_NEAR(left.left(), 2, 1);
  EXPECT_NEAR(95 - right.right(), 2, 1);
  EXPECT_NEAR(centre.left(), 95 - centre.right(), 1);
  EXPECT_LT(other.left(), left.left());
  EXPECT_NEAR(left.center().y(), 24, 2);
}

TEST_F(LabelPainterTest, TextThatDoesNotFitIsCutAtItsBox) {
  for (int align : {0, 1, 2}) {
    ElementDesc s;
    s.value = "螺丝钉螺丝钉螺丝钉螺丝钉螺丝钉螺丝钉";
    s.left = 720;
    s.top = 360;
    s.width = 720;
    s.height = 100;  // lower than a line
    s.align = align;
    auto label = MakeLabel(192, 96, {s});
    const QImage image = RenderImage(render::LabelPainter(*label), 96);
    const QRect box(48, 24, 48, 7);
    EXPECT_GT(InkIn(image, box), 0) << align;
    EXPECT_EQ(InkIn(image, box), InkIn(image, image.rect())) << align;
  }
}

// Check boxes, option buttons and combo boxes as the designer draws them, at
// 96 dpi where a canvas pixel is a pixel.
// An element's background fills its box, under its text; white is the page.
TEST_F(LabelPainterTest, BackgroundFillsTheBox) {
  ElementDesc s;
  s.value = "x";
  s.left = 150, s.top = 150, s.width = 1500, s.height = 750;
  s.backColor = 0x00FFFF;  // red in the low byte: yellow
  auto label = MakeLabel(200, 100, {s});
  render::LabelPainter painter(*label);
  const QImage image = RenderImage(painter, 96);
  EXPECT_EQ(QColor(image.pixel(12, 12)), QColor(255, 255, 0)) << "inside the box";
  EXPECT_EQ(QColor(image.pixel(105, 55)), QColor(255, 255, 0)) << "its far corner";
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::white)) << "outside the box";
  EXPECT_EQ(QColor(image.pixel(115, 65)), QColor(Qt::white)) << "outside the box";
}

TEST_F(LabelPainterTest, ControlsPrintAsTheDesignerDrawsThem) {
  ElementDesc check, option, combo;
  check.type = tfcanvas::betCheckBox, check.name = "", check.width = 1500, check.height = 450;
  option.type = tfcanvas::betOption, option.name = "", option.top = 450, option.width = 1500,
  option.height = 450;
  combo.type = tfcanvas::betCmbBox, combo.name = "", combo.top = 900, combo.width = 1500,
  combo.height = 450;
  auto label = MakeLabel(100, 90, {check, option, combo});
  const QImage image = RenderImage(render::LabelPainter(*label), 96);
  // The check box: a 10-pixel square from (2, 10).
  EXPECT_GE(InkIn(image, QRect(2, 10, 11, 1)), 10);
  EXPECT_EQ(InkIn(image, QRect(5, 13, 5, 5)), 0) << "the box is not filled";
  // The option button: a circle of radius 5 around (7, 45).
  EXPECT_GT(InkIn(image, QRect(1, 44, 2, 3)), 0);
  EXPECT_EQ(InkIn(image, QRect(5, 43, 5, 5)), 0);
  // The combo box: a black arrow on its drop-down button near (91, 74).
  EXPECT_GT(InkIn(image, QRect(88, 72, 7, 3)), 5);
  EXPECT_EQ(InkIn(image, QRect(0, 61, 80, 28)), 0) << "nothing but the button without a name";
}

// A white element paints its white over an element drawn before it.
TEST_F(LabelPainterTest, WhiteBackgroundCoversEarlierElements) {
  ElementDesc black, over;
  black.backColor = 0, black.width = 960, black.height = 480;
  over.left = 480, over.width = 960, over.height = 480;
  auto label = MakeLabel(150, 50, {black, over});
  const QImage image = RenderImage(render::LabelPainter(*label), 96);
  EXPECT_EQ(InkIn(image, QRect(0, 0, 32, 32)), 32 * 32) << "the black element";
  EXPECT_EQ(InkIn(image, QRect(34, 2, 60, 28)), 0) << "covered by the white one";
}

TEST_F(LabelPainterTest, KnowsALabelInBlackAndWhite) {
  ElementDesc text, barcode, box;
  barcode.type = tfcanvas::betBarcode, barcode.value = "A-1";
  box.type = tfcanvas::betCheckBox, box.backColor = 0;
  struct Case {
    const char* what;
    std::vector<ElementDesc> elements;
    bool blackAndWhite;
  };
  ElementDesc red = text, grey = text, combo = text;
  red.fontColor = 0x0000FF;
  grey.backColor = 0xC0C0C0;
  combo.type = tfcanvas::betCmbBox;
  const std::vector<Case> cases = {
      {"black and white", {text, barcode, box}, true},
      {"nothing", {}, true},
      {"red text", {text, red}, false},
      {"a grey background", {grey}, false},
      {"a combo box's grey button", {combo}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::LabelPainter(*MakeLabel(300, 150, c.elements)).BlackAndWhite(),
              c.blackAndWhite)
        << c.what;
}

}  // namespace

namespace {

// Values from a file are untrusted: extreme positions, sizes, codes and
// colours draw what fits on the page and nothing else, without a fault.
TEST_F(LabelPainterTest, HostileValuesDrawWithoutFault) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  std::vector<ElementDesc> descs;
  for (auto type :
       {tfcanvas::betField, tfcanvas::betLabel, tfcanvas::betDate, tfcanvas::betCheckBox,
        tfcanvas::betOption, tfcanvas::betCmbBox, tfcanvas::betBarcode}) {
    for (auto [l, t, w, h] :
         {std::array{kMin, kMin, kMax, kMax}, std::array{kMax, kMax, kMax, kMax},
          std::array{-1000, -1000, 1, 1}, std::array{0, 0, 3, kMax}}) {
      ElementDesc s;
      s.type = type;
      s.value = "12";
      s.name = "x";
      s.left = l, s.top = t, s.width = w, s.height = h;
      s.align = kMin;
      s.border = 255;
      s.fontColor = kMin;
      s.backColor = -1;
      descs.push_back(s);
    }
  }
  auto label = MakeLabel(kMax, kMax, descs);
  render::LabelPainter painter(*label);
  EXPECT_EQ(painter.PageSizeTwips(), QSizeF(15.0 * kMax, 15.0 * kMax));
  // Drawn on a small device: the page is far larger than the image.
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.scale(96 / 1440.0, 96 / 1440.0);
  // The barcodes come last; every other element draws before the first of
  // them, in a box too small for one dot per module, is refused.
  EXPECT_THROW(painter.Paint(p, 96 / 1440.0, nullptr, 0), render::RenderError);
}

}  // namespace
