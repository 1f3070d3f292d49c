#pragma once

#include <QImage>
#include <QTest>
#include <QWindow>
#include <memory>

#include "designer/model/CEntityElement.h"
#include "designer/surface/layoutField.h"
#include "platform/automation/Display.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Surface.h"

namespace tfcanvas::testing {

inline int32_t TwipsX(double px) {
  return automation::RoundToInt32(px * automation::TwipsPerPixelX());
}
inline int32_t TwipsY(double px) {
  return automation::RoundToInt32(px * automation::TwipsPerPixelY());
}

// An element placed in pixels of the page (stored in twips of this screen).
inline CEntityElementPtr MakeElement(EnumBillElementType type, const std::string& name,
                                     const std::string& value, int left, int top, int width,
                                     int height) {
  auto e = std::make_shared<CEntityElement>();
  e->setTypeCode(type);
  e->setName(name);
  e->setValue(value);
  e->SetBound(TwipsX(left), TwipsY(top), TwipsX(width), TwipsY(height));
  e->setFontColor(0);
  e->setBackColor(0xFFFFFF);
  return e;
}

// A shown page surface in pixels, the way the canvas holds element controls.
struct FieldPage {
  explicit FieldPage(int width = 500, int height = 300) {
    page = std::make_unique<ui::Surface>();
    page->setScaleMode(ui::ScaleModeCode::smPixels);
    page->resize(width, height);
    page->setBackColor(ui::kWhite);
    page->show();
    (void)QTest::qWaitForWindowExposed(page.get());
  }

  layoutField* Add(const CEntityElementPtr& element, float oriX = 0, float oriY = 0) {
    auto* f = new layoutField(page.get());
    f->LoadEntity(element, oriX, oriY);
    f->show();
    return f;
  }

  std::unique_ptr<ui::Surface> page;
};

// Real input through the window system; points in the coordinates of `w`.
inline QWindow* WindowOf(QWidget* w) {
  return w->window()->windowHandle();
}
inline QPoint InWindow(QWidget* w, QPoint p) {
  return w->mapTo(w->window(), p);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(WindowOf(w), b, Qt::NoModifier, InWindow(w, p));
}
inline void Click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
  Press(w, p, b);
  Release(w, p, b);
}
inline void DoubleClick(QWidget* w, QPoint p) {
  QTest::mouseDClick(WindowOf(w), Qt::LeftButton, Qt::NoModifier, InWindow(w, p));
}

inline QRgb Rgb(uint32_t color) {
  return ui::ToQColor(color).rgb();
}

// A pixel of the frame of an element without a border: the button-face
// frame, or a dot of the design outline over it.
inline bool IsFramelessEdge(QRgb pixel) {
  return pixel == Rgb(ui::kButtonFace) || pixel == Rgb(layoutField::kDesignOutline);
}

// The control's picture, the size of its client area.
inline QImage Picture(const layoutField& f) {
  return f.Image().copy(0, 0, f.width(), f.height());
}

// Bounding box of the pixels inside `area` that differ from `background`.
inline QRect Ink(const QImage& image, const QRect& area, QRgb background) {
  QRect box;
  const QRect a = area & image.rect();
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

// What `text` looks like printed at (x, y) in `font` on a plain surface.
inline QImage PrintedAt(const QFont& font, uint32_t fore, uint32_t back, QSize size, double x,
                        double y, const std::string& text) {
  ui::Surface s;
  s.setScaleMode(ui::ScaleModeCode::smPixels);
  s.resize(size);
  s.setBackColor(back);
  s.setForeColor(fore);
  s.setDrawFont(font);
  s.setAutoRedraw(true);
  s.Cls();
  s.setCurrentX(x);
  s.setCurrentY(y);
  s.Print(text);
  return s.Image().copy(0, 0, size.width(), size.height());
}

}  // namespace tfcanvas::testing
