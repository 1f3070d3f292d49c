#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <string>

#include "labelrender_export.h"

namespace render {

enum class StockKind { Sheet, Roll };

// What labels are printed on: a sheet of several labels in a grid, or a roll
// of single labels. All sizes are millimetres. A stock is valid once made:
// every way to make one checks that its labels fit where they are said to be.
class LABELRENDER_EXPORT Stock {
public:
  struct SheetLayout {
    QSizeF page;
    QSizeF label;
    double radius = 0;
    int columns = 1;
    int rows = 1;
    QPointF margin;  // left and top edge of the first label
    QPointF pitch;   // from one label to the next, across and down
  };
  struct RollLayout {
    QSizeF label;
    double radius = 0;
    double width = 0;  // of the roll's liner
    double gap = 0;    // between labels
  };

  // RenderError naming `source` and the first value that is wrong.
  static Stock Sheet(std::string name, const SheetLayout& layout, const std::string& source);
  static Stock Roll(std::string name, const RollLayout& layout, const std::string& source);

  // A stock file's JSON (one object, see ToJson); a missing name takes
  // `fallbackName`. RenderError naming `source` and the key at fault.
  static Stock FromJson(const QByteArray& json, const std::string& source,
                        const std::string& fallbackName = {});
  static Stock FromJsonObject(const QJsonObject& object, const std::string& source,
                              const std::string& fallbackName = {});
  // A stock file: a regular file of at most 1 MiB.
  static Stock ReadFile(const std::string& path);

  QJsonObject ToJsonObject() const;
  // The stock as a stock file: compact, or indented for people.
  std::string ToJson(bool indented) const;

  const std::string& Name() const { return name_; }
  StockKind Kind() const { return kind_; }
  // A sheet's paper; a roll prints each label on a page of the label's size.
  QSizeF PageSize() const { return kind_ == StockKind::Sheet ? page_ : label_; }
  QSizeF LabelSize() const { return label_; }
  double Radius() const { return radius_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  QPointF Margin() const { return margin_; }
  QPointF Pitch() const { return pitch_; }
  double RollWidth() const { return rollWidth_; }
  double Gap() const { return gap_; }

  int LabelsPerPage() const { return columns_ * rows_; }
  // Position `index` (0-based, row by row) on its page.
  QRectF LabelRect(int index) const;
  // "sheet 210 x 297 mm, 3 x 8 labels of 70 x 37 mm" and the like.
  std::string Description() const;

private:
  Stock() = default;
  void Check(const std::string& source) const;

  std::string name_;
  StockKind kind_ = StockKind::Sheet;
  QSizeF page_;
  QSizeF label_;
  double radius_ = 0;
  int columns_ = 1;
  int rows_ = 1;
  QPointF margin_;
  QPointF pitch_;
  double rollWidth_ = 0;
  double gap_ = 0;
};

}  // namespace render
