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

  // One element as Paint places it, for outputs that write a label in a
  // printer's own commands rather than as a picture.
  struct PlacedItem {
    enum class Kind { Text, Barcode, Control };
    Kind kind = Kind::Text;
    std::int32_t type = 0;  // the element's TypeCode
    std::string name;
    QRectF box;       // twips
    QRectF textArea;  // where a text is aligned: the box less its margin
    // UTF-8: what a text prints, a barcode's data, a control's name.
    std::string text;
    QFont font;
    int align = 0;   // 0 left, 1 right, 2 centre
    int border = 0;  // 0 none, 1 a box, 2 a line along the bottom
    QColor fore, back;
    bool fill = false;  // the background is painted: not white, or over an earlier element
    Symbology symbology = Symbology::Code128;
    bool showText = true;  // a barcode's human-readable text, where it has room
    // The stroke of the border, twips.
    double borderWidth = 0;
  };
  // The elements Paint draws with `record`, in drawing order.
  std::vector<PlacedItem> Placed(const std::vector<std::string>* record) const;
  // Paint for the elements whose place in Placed's list `which` marks true,
  // each with its background and border.
  void PaintItems(QPainter& painter, double devicePerTwip, const std::vector<std::string>* record,
                  std::size_t recordNumber, const std::vector<bool>& which) const;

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
  const std::string* ValueOf(const Item& item, const std::vector<std::string>* record) const;
  void PaintItem(QPainter& painter, double devicePerTwip, const Item& item,
                 const std::vector<std::string>* record, std::size_t recordNumber) const;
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
