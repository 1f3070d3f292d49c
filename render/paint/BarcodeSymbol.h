#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "labelrender_export.h"
#include "render/RenderError.h"
#include "render/paint/Symbology.h"

class QPainter;

namespace render {

// zint refused a value; Reason() is its own explanation without its number.
class LABELRENDER_EXPORT BarcodeError : public RenderError {
public:
  explicit BarcodeError(const std::string& reason) : RenderError(reason) {}
};

// One encoded symbol, held as dark rectangles in module units (one module is
// the narrowest bar or one cell of a matrix), its quiet zones included.
class LABELRENDER_EXPORT BarcodeSymbol {
public:
  // UTF-8 data; a value the symbology cannot hold (letters in EAN-13, a bad
  // check digit, too long, nothing at all) raises BarcodeError.
  static BarcodeSymbol Encode(Symbology symbology, std::string_view data);

  // One row of bars, which may be stretched to any height; matrix and
  // stacked symbols keep the proportions of their modules.
  bool IsLinear() const { return linear_; }
  double WidthModules() const { return width_; }
  double HeightModules() const { return height_; }
  const std::vector<QRectF>& Bars() const { return bars_; }
  // The human-readable text (with check digits or start characters where
  // the symbology shows them); empty for matrix symbols.
  const QString& HumanText() const { return text_; }

  struct Placement {
    QRectF box;                // the element's box, painter units
    double devicePerUnit = 1;  // device pixels per painter unit
    int align = 2;             // 0 left, 1 right, 2 centre
    QFont font;                // for the human-readable text
    QColor textColor = Qt::black;
  };
  // Fills the box as far as the modules allow: every module a whole number
  // of device pixels, the symbol placed on whole pixels, the human-readable
  // text under the bars when the box has room. BarcodeError, before
  // anything is drawn, when not even one pixel per module fits.
  void Draw(QPainter& painter, const Placement& placement) const;
  // The BarcodeError that Draw would raise, without drawing.
  void CheckFits(const Placement& placement) const;

private:
  struct Geometry {
    QRectF device;  // the box in device pixels
    double moduleX = 0, moduleY = 0, symbolWidth = 0, textHeight = 0;
    double x0 = 0, y0 = 0;  // the symbol's top left corner, whole pixels
  };
  Geometry Measure(const Placement& placement) const;

  bool linear_ = true;
  double width_ = 0;
  double height_ = 0;
  std::vector<QRectF> bars_;
  QString text_;
};

}  // namespace render
