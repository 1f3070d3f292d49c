#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/automation/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/FillPattern.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Window.h"

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

QRgb Px(uint32_t color) {
  return ui::ToQColor(color).rgb();
}

struct SurfaceTest : ::testing::Test {
  void SetUp() override {
    surface.resize(120, 80);
    surface.setScaleMode(ui::ScaleModeCode::smPixels);
    surface.setBackColor(ui::kWhite);
    surface.setAutoRedraw(true);
    surface.Cls();
  }
  QRgb at(int x, int y) const { return surface.ScreenImage().pixel(x, y); }
  QRgb persistentAt(int x, int y) const { return surface.Image().pixel(x, y); }
  ui::Surface surface;
};

TEST_F(SurfaceTest, PersistentDrawingSurvivesARepaintAndTransientDrawingDoesNot) {
  surface.Line(0, 10, 50, 10, kRed);
  surface.setAutoRedraw(false);
  surface.Line(0, 20, 50, 20, kBlue);

  EXPECT_EQ(at(5, 10), Px(kRed));
  EXPECT_EQ(at(5, 20), Px(kBlue));
  EXPECT_EQ(persistentAt(5, 20), Px(ui::kWhite)) << "transient drawing must not reach the image";

  surface.Refresh();
  EXPECT_EQ(at(5, 10), Px(kRed));
  EXPECT_EQ(at(5, 20), Px(ui::kWhite));
}

TEST_F(SurfaceTest, PaintIsRaisedOnRepaintOnlyWithoutAutoRedrawAndItsDrawingShows) {
  QSignalSpy spy(&surface, &ui::Surface::Paint);
  surface.Refresh();
  EXPECT_EQ(spy.count(), 0);

  surface.setAutoRedraw(false);
  QObject::connect(&surface, &ui::Surface::Paint,
                   [this] { surface.Box(2, 2, 9, 9, kGreen, true); });
  surface.Refresh();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(at(5, 5), Px(kGreen));
  EXPECT_EQ(persistentAt(5, 5), Px(ui::kWhite));
}

TEST_F(SurfaceTest, OverlappingTransientDrawingsShowInFull) {
  surface.setAutoRedraw(false);
  // The second box only partly overlaps the first: its other part must show
  // too, inside a paint and outside one.
  auto draw = [this] {
    surface.Box(10, 10, 20, 20, kRed, true);
    surface.Box(15, 15, 40, 40, kBlue, true);
  };
  draw();
  EXPECT_EQ(at(12, 12), Px(kRed));
  EXPECT_EQ(at(35, 35), Px(kBlue));
  QObject::connect(&surface, &ui::Surface::Paint, draw);
  surface.Refresh();
  EXPECT_EQ(at(12, 12), Px(kRed));
  EXPECT_EQ(at(35, 35), Px(kBlue));
  EXPECT_EQ(at(45, 45), Px(ui::kWhite));
}

TEST_F(SurfaceTest, InvalidatingARegionErasesTransientDrawingThereOnly) {
  surface.setAutoRedraw(false);
  surface.Box(10, 10, 20, 20, kRed, true);
  surface.Box(50, 10, 60, 20, kBlue, true);
  surface.Invalidate(QRegion(5, 5, 20, 20), true);
  EXPECT_EQ(at(15, 15), Px(ui::kWhite));
  EXPECT_EQ(at(55, 15), Px(kBlue));
}

TEST_F(SurfaceTest, RepaintOfAShownSurfaceRunsThroughQt) {
  surface.setAutoRedraw(false);
  surface.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
  int paints = 0;
  QObject::connect(&surface, &ui::Surface::Paint, [&] { ++paints; });
  surface.Line(0, 30, 40, 30, kRed);
  surface.Invalidate(true);
  EXPECT_EQ(at(5, 30), Px(ui::kWhite)) << "erased at once, before the repaint";
  QTRY_VERIFY(paints >= 1);
  EXPECT_EQ(at(5, 30), Px(ui::kWhite));
  // What Qt puts on the screen is the same picture. Window-system events still
  // queued (a late resize) would repaint and so erase; let them run first.
  ui::DoEvents();
  surface.Line(0, 31, 40, 31, kBlue);
  // Rendered at one device pixel per pixel, whatever the screen's ratio.
  QImage grabbed(surface.size(), QImage::Format_RGB32);
  surface.render(&grabbed);
  EXPECT_EQ(grabbed.pixel(5, 31), Px(kBlue));
  EXPECT_EQ(grabbed.pixel(5, 30), Px(ui::kWhite));
}

TEST_F(SurfaceTest, ClsClearsToBackColorAndResetsThePosition) {
  surface.Line(0, 0, 100, 70, kRed);
  surface.setBackColor(kGreen);
  surface.setCurrentX(33);
  surface.Cls();
  EXPECT_EQ(surface.CurrentX(), 0);
  EXPECT_EQ(surface.CurrentY(), 0);
  EXPECT_EQ(at(10, 7), Px(kGreen));
  EXPECT_EQ(at(119, 79), Px(kGreen));
}

TEST_F(SurfaceTest, ClsWithoutAutoRedrawErasesOnlyTransientDrawing) {
  surface.Line(0, 10, 50, 10, kRed);
  surface.setAutoRedraw(false);
  surface.Line(0, 20, 50, 20, kBlue);
  surface.Cls();
  EXPECT_EQ(at(5, 10), Px(kRed));
  EXPECT_EQ(at(5, 20), Px(ui::kWhite));
}

TEST_F(SurfaceTest, LinesLeaveOutTheirEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<QPoint> drawn;
    QPoint excluded;
  };
  const std::vector<Case> cases = {
      {10, 5, 14, 5, {{10, 5}, {13, 5}}, {14, 5}},       // horizontal
      {14, 6, 10, 6, {{14, 6}, {11, 6}}, {10, 6}},       // right to left
      {20, 10, 20, 14, {{20, 10}, {20, 13}}, {20, 14}},  // vertical
      {21, 14, 21, 10, {{21, 14}, {21, 11}}, {21, 10}},  // bottom to top
      {30, 30, 34, 34, {{30, 30}, {33, 33}}, {34, 34}},  // diagonal
  };
  for (bool autoRedraw : {true, false}) {
    surface.setAutoRedraw(true);
    surface.Cls();
    surface.setAutoRedraw(autoRedraw);
    for (const Case& c : cases) {
      surface.Line(c.x1, c.y1, c.x2, c.y2, kRed);
      EXPECT_EQ(surface.CurrentX(), c.x2);
      EXPECT_EQ(surface.CurrentY(), c.y2);
    }
    const QImage img = surface.ScreenImage();
    for (const Case& c : cases) {
      for (const QPoint& p : c.drawn) EXPECT_EQ(img.pixel(p), Px(kRed)) << p.x() << "," << p.y();
      EXPECT_EQ(img.pixel(c.excluded), Px(ui::kWhite)) << c.excluded.x() << "," << c.excluded.y();
    }
  }
}

TEST_F(SurfaceTest, FarReachingCoordinatesAreClippedNotOverflowed) {
  surface.Line(-50000000, -50000000, 30, 30, kRed);  // diagonal into the surface
  EXPECT_EQ(at(29, 29), Px(kRed));
  EXPECT_EQ(at(30, 30), Px(ui::kWhite));
  surface.Box(-2e9, 70, 2e9, 75, kBlue, true);
  EXPECT_EQ(at(0, 72), Px(kBlue));
  EXPECT_EQ(at(119, 75), Px(kBlue));
  EXPECT_THROW(surface.Line(0, 0, 1e12, 0, kRed), automation::Error);
}

TEST_F(SurfaceTest, BoxByOffsetIsOutlinedAndFilledWithTheFillColour) {
  surface.setFillStyle(ui::fsSolid);
  surface.setFillColor(kGreen);
  surface.BoxStep(10, 10, 7, 7, ui::kBlack);
  // Both corners are covered: 8 x 8 pixels from (10, 10) to (17, 17).
  for (int i = 10; i <= 17; ++i) {
    EXPECT_EQ(at(i, 10), Px(ui::kBlack));
    EXPECT_EQ(at(i, 17), Px(ui::kBlack));
    EXPECT_EQ(at(10, i), Px(ui::kBlack));
    EXPECT_EQ(at(17, i), Px(ui::kBlack));
  }
  EXPECT_EQ(at(11, 11), Px(kGreen));
  EXPECT_EQ(at(16, 16), Px(kGreen));
  EXPECT_EQ(at(18, 18), Px(ui::kWhite));
  EXPECT_EQ(at(9, 9), Px(ui::kWhite));

  surface.setFillStyle(ui::fsTransparent);
  surface.Box(40, 40, 30, 30, kRed);  // corners in either order
  EXPECT_EQ(at(30, 30), Px(kRed));
  EXPECT_EQ(at(40, 40), Px(kRed));
  EXPECT_EQ(at(35, 35), Px(ui::kWhite));

  surface.Box(50, 50, 53, 52, kBlue, true);
  EXPECT_EQ(at(51, 51), Px(kBlue));
  EXPECT_EQ(at(53, 52), Px(kBlue));
  EXPECT_EQ(at(54, 52), Px(ui::kWhite));
}

TEST_F(SurfaceTest, SystemColoursResolveWhenDrawing) {
  surface.Box(0, 0, 5, 5, ui::kButtonFace, true);
  EXPECT_EQ(at(2, 2), qRgb(0xF0, 0xF0, 0xF0));
}

TEST_F(SurfaceTest, PrintAdvancesTheCurrentPosition) {
  surface.setForeColor(ui::kBlack);
  surface.setFontSize(12);
  const double w = surface.TextWidth("Ab");
  const double h = surface.TextHeight("Ab");
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(surface.TextHeight("a\nb"), 2 * h);
  EXPECT_EQ(surface.TextWidth("a\nAb"), w);

  surface.setCurrentX(5);
  surface.setCurrentY(3);
  surface.Print("Ab");
  EXPECT_EQ(surface.CurrentX(), 5 + w);
  EXPECT_EQ(surface.CurrentY(), 3);
  surface.Print("Ab", true);
  EXPECT_EQ(surface.CurrentX(), 0);
  EXPECT_EQ(surface.CurrentY(), 3 + h);
  surface.Print("x\nAb");
  EXPECT_EQ(surface.CurrentX(), w);
  EXPECT_EQ(surface.CurrentY(), 3 + 2 * h);

  // Something was written inside the first text's cell, nothing left of it.
  const QImage img = surface.ScreenImage();
  bool inked = false;
  for (int y = 3; y < 3 + int(h); ++y)
    for (int x = 5; x < 5 + int(w); ++x) inked |= img.pixel(x, y) != Px(ui::kWhite);
  EXPECT_TRUE(inked);
  for (int y = 0; y < 3 + int(h); ++y) EXPECT_EQ(img.pixel(2, y), Px(ui::kWhite));
}

TEST_F(SurfaceTest, TwipCoordinatesFollowTheScreenDensity) {
  surface.setScaleMode(ui::ScaleModeCode::smTwips);
  const double tx = ui::ScreenTwipsPerPixelX();
  const double ty = ui::ScreenTwipsPerPixelY();
  surface.Box(10 * tx, 20 * ty, 12 * tx, 22 * ty, kRed, true);
  EXPECT_EQ(at(10, 20), Px(kRed));
  EXPECT_EQ(at(12, 22), Px(kRed));
  EXPECT_EQ(at(9, 20), Px(ui::kWhite));
  EXPECT_EQ(at(13, 22), Px(ui::kWhite));
  EXPECT_DOUBLE_EQ(surface.ScaleWidth(), 120 * tx);
}

TEST_F(SurfaceTest, DotPatternPutsADotOnEveryGridPoint) {
  surface.PatternFill(0, 0, 119, 79, ui::FillPattern::Dot(8), ui::kBlack, ui::kWhite);
  const QImage img = surface.ScreenImage();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      ASSERT_EQ(img.pixel(x, y), Px(x % 8 == 0 && y % 8 == 0 ? ui::kBlack : ui::kWhite))
          << x << "," << y;
}

TEST_F(SurfaceTest, FilledPolygonAndCircle) {
  surface.setFillStyle(ui::fsSolid);
  surface.setFillColor(ui::kBlack);
  surface.Polygon({{20, 20}, {28, 20}, {24, 24}}, ui::kBlack);
  EXPECT_EQ(at(24, 21), Px(ui::kBlack));
  EXPECT_EQ(at(24, 26), Px(ui::kWhite));
  surface.setFillColor(kGreen);
  surface.Circle(60, 40, 5, kRed);
  EXPECT_EQ(at(60, 40), Px(kGreen));
  EXPECT_EQ(at(60, 35), Px(kRed));
  EXPECT_EQ(at(60, 47), Px(ui::kWhite));
}

TEST_F(SurfaceTest, DottedLinesBreak) {
  surface.setDrawStyle(ui::dsDot);
  surface.Line(0, 5, 60, 5, kRed);
  int red = 0;
  for (int x = 0; x < 60; ++x) red += at(x, 5) == Px(kRed);
  EXPECT_GT(red, 10);
  EXPECT_LT(red, 50);
}

TEST_F(SurfaceTest, ImageKeepsDrawingAcrossResizes) {
  surface.Box(100, 60, 110, 70, kRed, true);
  surface.resize(50, 40);
  surface.resize(150, 90);
  EXPECT_EQ(at(105, 65), Px(kRed));
  EXPECT_EQ(at(140, 85), Px(ui::kWhite));
}

TEST_F(SurfaceTest, BadDrawingSettingsAreRefused) {
  EXPECT_THROW(surface.setFillStyle(8), std::exception);
  EXPECT_THROW(surface.setDrawWidth(0), std::exception);
  EXPECT_THROW(surface.setFontSize(0), std::exception);
  EXPECT_THROW(surface.setScaleMode(static_cast<ui::ScaleModeCode>(9)), std::exception);
  EXPECT_EQ(surface.FillStyle(), ui::fsTransparent);
}

}  // namespace
