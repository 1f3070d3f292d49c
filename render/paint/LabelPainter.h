#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "labelrender_export.h"
#include "render/paint/Symbology.h"

class QPainter;

namespace tfcanvas {
class CEntityLabel;
}

namespace render {

struct RenderOptions {
  Symbology symbology = Symbology::Code128;
  // What date elements print when no record gives them a value; invalid
  // means the day of the run.
  QDate today;
};

// Draws one label, at its physical size, with one data record. The page is
// BillWidth by BillHeight canvas pixels of 15 twips (96 per inch), 300 by 150
// when not set; elements sit at their twips. Painting happens in twips: the
// caller scales the painter so that 1440 units are one inch of its device.
//
// The label is copied when the painter is made (fonts resolved, colours
// converted), so later changes to the model do not show.
class LABELRENDER_EXPORT LabelPainter {
public:
  LabelPainter(tfcanvas::CEntityLabel& label, RenderOptions options = {});
  ~LabelPainter();

  QSizeF PageSizeTwips() const { return page_; }
  // Every colour the label draws is black or white.
  bool BlackAndWhite() const { return blackAndWhite_; }

  // Ties the elements that print a record's value (fields, dates, barcodes
  // with a DataSource) to the columns of the records that follow (names
  // compared without regard to case) and returns the DataSources no column
  // carries, each once, in element order. Unbound elements print their
  // caption (a barcode: its field code).
  std::vector<std::string> BindColumns(const std::vector<std::string>& columns);

  // Draws the label with `record` (values in the bound columns' order; null
  // for none) onto `painter`, whose units must be twips; `devicePerTwip` is
  // the device pixels per unit, for placing bars on whole pixels. A barcode
  // value the symbology cannot encode raises RenderError naming the element
  // and `recordNumber` (0: no record).
  void Paint(QPainter& painter, double devicePerTwip, const std::vector<std::string>* record,
             std::size_t recordNumber) const;

  // The RenderError that Paint would raise for `record`, without drawing:
  // every barcode encoded and fitted into its element.
  void Check(double devicePerTwip, const std::vector<std::string>& record,
             std::size_t recordNumber) const;

private:
  struct Item {
    std::int32_t type = 0;
    std::string name;
    std::string caption;  // the element's value
    std::string source;   // its DataSource
    int column = -1;
    QRectF box;  // twips
    int align = 0;
    int border = 0;
    QFont font;
    QFont dotFont;  // the same, for a painter that draws text unsmoothed
    QColor fore, back;
    bool fill = true;  // the background needs drawing
  };
  static const QFont& FontFor(const QPainter& painter, const Item& item);
  void PaintText(QPainter& painter, const Item& item, const QString& text) const;
  void PaintControl(QPainter& painter, const Item& item) const;
  // Only checks when `painter` is null.
  void PaintBarcode(QPainter* painter, double devicePerTwip, const Item& item,
                    const std::string& data, std::size_t recordNumber) const;

  RenderOptions options_;
  QSizeF page_;
  std::vector<Item> items_;
  QString today_;
  bool blackAndWhite_ = false;
};

}  // namespace render
