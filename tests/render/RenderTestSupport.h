#pragma once

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <ZXing/ReadBarcode.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "designer/model/CEntityElement.h"
#include "designer/model/CEntityLabel.h"
#include "platform/automation/Collection.h"
#include "render/paint/LabelPainter.h"

namespace rendertest {

// Rendering needs a Gui application. The process runs under the C locale, as
// a service or a cron job would, so that locale-dependent font choices show.
inline void EnsureApp() {
  static QGuiApplication* app = [] {
    ::setenv("LC_ALL", "C", 1);
    ::unsetenv("LANG");
    ::unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_render";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

struct ElementDesc {
  tfcanvas::EnumBillElementType type = tfcanvas::betLabel;
  std::string name = "e1";
  std::string value;
  std::string source;
  int left = 0, top = 0, width = 1440, height = 720;
  int align = 0;
  int border = 0;
  std::string font = "宋体";
  int fontColor = 0;
  int backColor = 0xFFFFFF;
};

inline tfcanvas::CEntityElementPtr MakeElement(const ElementDesc& s) {
  auto e = std::make_shared<tfcanvas::CEntityElement>();
  e->setName(s.name);
  e->setTypeCode(s.type);
  e->setValue(s.value);
  e->setDataSource(s.source);
  e->SetBound(s.left, s.top, s.width, s.height);
  e->setAlign(s.align);
  e->setBorder(static_cast<std::uint8_t>(s.border));
  e->Font()->setName(s.font);
  e->setFontColor(s.fontColor);
  e->setBackColor(s.backColor);
  return e;
}

// A label of `width` by `height` canvas pixels holding the given elements.
inline std::shared_ptr<tfcanvas::CEntityLabel> MakeLabel(int width, int height,
                                                         const std::vector<ElementDesc>& elements) {
  auto label = std::make_shared<tfcanvas::CEntityLabel>();
  label->setBillWidth(width);
  label->setBillHeight(height);
  for (const ElementDesc& s : elements)
    label->BillElements()->Add(automation::Variant(MakeElement(s)));
  return label;
}

// The page drawn at `dpi` into an image, as the PNG output draws it: smoothed
// or, for a page in black and white, in whole dots.
inline QImage RenderImage(const render::LabelPainter& painter, int dpi,
                          const std::vector<std::string>* record = nullptr, std::size_t number = 0,
                          bool smooth = true) {
  const QSizeF page = painter.PageSizeTwips() * dpi / 1440.0;
  QImage image(page.toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, smooth);
  p.setRenderHint(QPainter::TextAntialiasing, smooth);
  p.scale(dpi / 1440.0, dpi / 1440.0);
  painter.Paint(p, dpi / 1440.0, record, number);
  return image;
}

inline bool IsInk(QRgb c) {
  return qGray(c) < 128;
}

// The pixels of `image` darker than mid-grey inside `r`.
inline int InkIn(const QImage& image, QRect r) {
  int ink = 0;
  r = r.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ink += IsInk(image.pixel(x, y)) ? 1 : 0;
  return ink;
}

// The text of the one symbol in `image`, empty when none is found. A scanner
// set to EAN-13 only reads a number with a leading zero as EAN-13, not UPC-A.
// Code 39 is read in its extended form, which plain Code 39 never triggers.
inline ZXing::Result Scan(const QImage& image,
                          ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Any) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                              ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
  return ZXing::ReadBarcode(
      view,
      ZXing::DecodeHints().setTryHarder(true).setTryCode39ExtendedMode(true).setFormats(formats));
}

inline std::string Decode(const QImage& image,
                          ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Any) {
  const ZXing::Result result = Scan(image, formats);
  return result.isValid() ? result.text() : std::string();
}

}  // namespace rendertest
