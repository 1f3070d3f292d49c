#include <gtest/gtest.h>

#include <QImage>

#include "tests/designer/surface/DesignerTestSupport.h"

namespace tfcanvas {
namespace {

using namespace tfcanvas::testing;

// One element of every kind on a 400 x 200 page, each control 110 x 23 (the
// barcode 220 x 45), starting on cell borders.
struct AllKinds {
  AllKinds() {
    auto field = MakeElement("fld", betField, 54, 21, 110, 23, "数据字段");
    field->setBorder(1);
    field->setFontColor(static_cast<int32_t>(0xFF0000));
    auto label = MakeElement("lbl", betLabel, 164, 21, 110, 23, "标签文字");
    auto date = MakeElement("date", betDate, 54, 43, 110, 23);
    date->setBorder(2);
    auto box = MakeElement("chk", betCheckBox, 164, 43, 110, 23);
    auto option = MakeElement("opt", betOption, 54, 65, 110, 23);
    auto combo = MakeElement("cmb", betCmbBox, 164, 65, 110, 23);
    auto bar = MakeElement("bar", betBarcode, 54, 87, 220, 45);
    auto table = MakeElement("tbl", betTable, 274, 21, 110, 23);
    host.Init(MakeLabel({field, label, date, box, option, combo, bar, table}, 400, 200));
    // A fixed bar pattern: one bar every second pixel.
    host.control("bar")->setBarGapSource([] { return 2; });
    host.control("bar")->Redraw();
    QCoreApplication::processEvents();
  }

  QImage Picture(const std::string& name) const { return host.control(name)->ScreenImage(); }

  DesignerHost host{600, 300};
};

int DarkPixels(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

TEST(DesignerPicture, EveryElementKindIsDrawnAtItsCoordinates) {
  AllKinds k;
  const QImage shot = k.host.designer->grab().toImage();
  if (const QByteArray dir = qgetenv("LDS_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(QString::fromUtf8(dir) + "/designer_all_kinds.png");

  // The page: dotted red edges at 400 and 200 over the white cells.
  const QImage page = k.host.page()->ScreenImage();
  EXPECT_EQ(page.pixel(400, 11), Rgb(layoutor::kEdgeColor));
  EXPECT_EQ(page.pixel(11, 200), Rgb(layoutor::kEdgeColor));
  EXPECT_EQ(k.host.control("tbl"), nullptr);

  const QRgb black = Rgb(ui::kBlack), face = Rgb(ui::kButtonFace), blue = Rgb(0xFF0000);
  // Field: black frame (Border 1), blue corner mark from (w-15, h) to (w, h-15).
  const QImage field = k.Picture("fld");
  EXPECT_EQ(field.pixel(0, 0), black);
  EXPECT_EQ(field.pixel(109, 22), black);
  EXPECT_EQ(field.pixel(100, 18), blue);
  EXPECT_EQ(field.pixel(105, 13), blue);
  EXPECT_GT(DarkPixels(field, QRect(2, 2, 60, 19)), 0);  // the blue text, left aligned
  // Label: button-face frame (Border 0), no corner mark, its Chinese caption.
  const QImage label = k.Picture("lbl");
  EXPECT_TRUE(label.pixel(0, 0) == face || label.pixel(0, 0) == Rgb(layoutField::kDesignOutline));
  EXPECT_NE(label.pixel(100, 18), blue);
  EXPECT_GT(DarkPixels(label, QRect(2, 2, 60, 19)), 20);
  // Date: a bottom-line border is framed in black too; the drop-down button.
  const QImage date = k.Picture("date");
  EXPECT_EQ(date.pixel(0, 11), black);
  EXPECT_EQ(date.pixel(95, 3), face);
  EXPECT_EQ(date.pixel(101, 10), black);  // the triangle around (w - 9, h / 2 - 1)
  // Check box: its Name at x = 16 and a 10-pixel square from (2, h / 2 - 5).
  const QImage box = k.Picture("chk");
  EXPECT_EQ(box.pixel(2, 6), black);
  EXPECT_EQ(box.pixel(12, 16), black);
  EXPECT_EQ(box.pixel(7, 11), Rgb(ui::kWhite));
  EXPECT_GT(DarkPixels(box, QRect(16, 2, 30, 19)), 10);
  // Option button: a circle of radius 5 about (7, h / 2).
  const QImage option = k.Picture("opt");
  EXPECT_GT(DarkPixels(option, QRect(11, 10, 3, 3)), 0);
  EXPECT_GT(DarkPixels(option, QRect(1, 10, 3, 3)), 0);
  EXPECT_EQ(DarkPixels(option, QRect(6, 10, 3, 3)), 0);
  // Combo box: Name at (2, 2) and the drop-down button.
  const QImage combo = k.Picture("cmb");
  EXPECT_EQ(combo.pixel(101, 10), black);
  EXPECT_GT(DarkPixels(combo, QRect(2, 2, 30, 19)), 10);
  // Barcode: bars from y = 15 to h - 15 at x = 1, 3, 5, ... before w - 3.
  const QImage bar = k.Picture("bar");
  EXPECT_EQ(bar.pixel(1, 20), black);
  EXPECT_EQ(bar.pixel(3, 29), black);
  EXPECT_NE(bar.pixel(2, 20), black);
  EXPECT_NE(bar.pixel(1, 10), black);
  EXPECT_NE(bar.pixel(1, 31), black);
  EXPECT_EQ(bar.pixel(215, 20), black);
  EXPECT_NE(bar.pixel(217, 20), black);

  // The controls sit on the page where their twips say.
  EXPECT_EQ(shot.pixel(35 + 54, 20 + 21), black);  // the field's frame corner
}

// A zoom change places every control at once and shows its last picture
// stretched; the canvas then draws each at the new zoom in the passes that
// follow, exactly as a redraw there draws it. A control resized meanwhile
// is drawn at once.
TEST(DesignerPicture, AZoomShowsStretchedPicturesUntilItHasDrawnThemAtTheZoom) {
  AllKinds k;
  layoutor* canvas = CanvasOf(*k.host.designer);
  const QImage before = k.Picture("lbl");
  canvas->setZoom(2.0);
  layoutField* label = k.host.control("lbl");
  ASSERT_TRUE(label->ZoomPending());
  EXPECT_TRUE(label->Stretched());
  EXPECT_EQ(label->size(), QSize(220, 46));
  EXPECT_EQ(k.Picture("lbl"), before.scaled(220, 46));
  const QImage shot = k.host.designer->grab().toImage();

  for (int pass = 0; pass < 100 && canvas->ZoomRedrawPending(); ++pass)
    QCoreApplication::processEvents();
  EXPECT_FALSE(canvas->ZoomRedrawPending());
  for (const char* name : {"fld", "lbl", "date", "chk", "opt", "cmb", "bar"}) {
    layoutField* control = k.host.control(name);
    SCOPED_TRACE(name);
    EXPECT_FALSE(control->ZoomPending());
    EXPECT_FALSE(control->Stretched());
    const QImage sharp = control->ScreenImage();
    control->Redraw();
    EXPECT_EQ(control->ScreenImage(), sharp);
  }
  if (const QByteArray dir = qgetenv("LDS_SCREENSHOT_DIR"); !dir.isEmpty()) {
    shot.save(QString::fromUtf8(dir) + "/designer_zoom_stretched.png");
    k.host.designer->grab().save(QString::fromUtf8(dir) + "/designer_zoom_sharp.png");
  }

  // Back to 100 %: a control given another size before its turn is drawn
  // at once, at the zoom; the rest follow when the canvas is asked to finish.
  canvas->setZoom(1.0);
  layoutField* field = k.host.control("fld");
  ASSERT_TRUE(field->ZoomPending());
  field->setDragPlacement(field->DragPlacement().adjusted(0, 0, 55, 0));
  EXPECT_FALSE(field->ZoomPending());
  EXPECT_EQ(field->width(), 165);
  canvas->FinishZoomRedraw();
  EXPECT_FALSE(canvas->ZoomRedrawPending());
  EXPECT_FALSE(k.host.control("lbl")->ZoomPending());
  EXPECT_EQ(k.Picture("lbl"), before);
}

}  // namespace
}  // namespace tfcanvas
