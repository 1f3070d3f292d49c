#include "render/stock/Stock.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <cmath>
#include <cstdio>

#include "render/RenderError.h"

namespace render {
namespace {

// Stock files are a few hundred bytes; anything near this is not one.
constexpr qint64 MaxStockFileBytes = 1 << 20;
// Paper and rolls beyond 5 metres a side are no label stock, and larger
// pages would overflow the pages of every output.
constexpr double MaxMillimetres = 5000;
constexpr int MaxGrid = 1000;
// Sizes converted from inches or points land a hair beyond the page.
constexpr double Tolerance = 0.05;

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// A value as a message shows it: JSON text, cut when long.
std::string Shown(const QJsonValue& value) {
  if (value.isUndefined()) return "nothing";
  QJsonArray wrapper{value};
  std::string text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact).toStdString();
  text = text.substr(1, text.size() - 2);
  if (text.size() > 40) text = text.substr(0, 40) + "...";
  return text;
}

[[noreturn]] void Fail(const std::string& source, const std::string& message) {
  throw RenderError(source + ": " + message);
}

class Reader {
public:
  Reader(const QJsonObject& root, const std::string& source) : root_(root), source_(source) {}

  bool Has(const char* key) const { return root_.contains(QLatin1String(key)); }

  QJsonObject Object(const char* key) const {
    const QJsonValue value = root_.value(QLatin1String(key));
    if (value.isUndefined()) Fail(source_, std::string("missing key ") + key);
    if (!value.isObject())
      Fail(source_, std::string("key ") + key + " must be an object, not " + Shown(value));
    return value.toObject();
  }

  // A number of millimetres at `object`.`key`; `optional` keys may be absent
  // and are then 0.
  double Millimetres(const QJsonObject& object, const std::string& path, const char* key,
                     bool optional = false) const {
    const QJsonValue value = object.value(QLatin1String(key));
    const std::string name = path.empty() ? key : path + "." + key;
    if (value.isUndefined()) {
      if (optional) return 0;
      Fail(source_, "missing key " + name);
    }
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
      Fail(source_, "key " + name + " must be a number of millimetres, not " + Shown(value));
    return value.toDouble();
  }

  int Count(const char* key) const {
    const QJsonValue value = root_.value(QLatin1String(key));
    if (value.isUndefined()) Fail(source_, std::string("missing key ") + key);
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != std::floor(number) || number < 1 || number > MaxGrid)
      Fail(source_, std::string("key ") + key + " must be a whole number from 1 to " +
                        std::to_string(MaxGrid) + ", not " + Shown(value));
    return static_cast<int>(number);
  }

private:
  const QJsonObject& root_;
  const std::string& source_;
};

void Positive(const std::string& source, const std::string& key, double value) {
  if (!(value > 0) || value > MaxMillimetres)
    Fail(source, "key " + key + " must be above 0 and at most " + Number(MaxMillimetres) +
                     " mm, not " + Number(value));
}

void NotNegative(const std::string& source, const std::string& key, double value) {
  if (!(value >= 0) || value > MaxMillimetres)
    Fail(source, "key " + key + " must be from 0 to " + Number(MaxMillimetres) + " mm, not " +
                     Number(value));
}

}  // namespace

Stock Stock::Sheet(std::string name, const SheetLayout& layout, const std::string& source) {
  Stock stock;
  stock.name_ = std::move(name);
  stock.kind_ = StockKind::Sheet;
  stock.page_ = layout.page;
  stock.label_ = layout.label;
  stock.radius_ = layout.radius;
  stock.columns_ = layout.columns;
  stock.rows_ = layout.rows;
  stock.margin_ = layout.margin;
  stock.pitch_ = layout.pitch;
  stock.Check(source);
  return stock;
}

Stock Stock::Roll(std::string name, const RollLayout& layout, const std::string& source) {
  Stock stock;
  stock.name_ = std::move(name);
  stock.kind_ = StockKind::Roll;
  stock.label_ = layout.label;
  stock.radius_ = layout.radius;
  stock.rollWidth_ = layout.width;
  stock.gap_ = layout.gap;
  stock.pitch_ = QPointF(layout.label.width(), layout.label.height() + layout.gap);
  stock.Check(source);
  return stock;
}

void Stock::Check(const std::string& source) const {
  if (name_.empty()) Fail(source, "key name must be a text that names the stock");
  Positive(source, "label.width", label_.width());
  Positive(source, "label.height", label_.height());
  NotNegative(source, "label.radius", radius_);
  if (radius_ > std::min(label_.width(), label_.height()) / 2 + Tolerance)
    Fail(source, "key label.radius " + Number(radius_) + " is more than half the label's side");
  if (kind_ == StockKind::Roll) {
    Positive(source, "roll.width", rollWidth_);
    NotNegative(source, "roll.gap", gap_);
    if (label_.width() > rollWidth_ + Tolerance)
      Fail(source, "key label.width " + Number(label_.width()) + " is wider than the roll (" +
                       Number(rollWidth_) + " mm)");
    return;
  }
  Positive(source, "page.width", page_.width());
  Positive(source, "page.height", page_.height());
  if (columns_ < 1 || columns_ > MaxGrid || rows_ < 1 || rows_ > MaxGrid)
    Fail(source, "keys columns and rows must be from 1 to " + std::to_string(MaxGrid));
  NotNegative(source, "margin.left", margin_.x());
  NotNegative(source, "margin.top", margin_.y());
  Positive(source, "pitch.x", pitch_.x());
  Positive(source, "pitch.y", pitch_.y());
  if (columns_ > 1 && pitch_.x() + Tolerance < label_.width())
    Fail(source, "key pitch.x " + Number(pitch_.x()) + " is less than the label width " +
                     Number(label_.width()) + ": the labels would overlap");
  if (rows_ > 1 && pitch_.y() + Tolerance < label_.height())
    Fail(source, "key pitch.y " + Number(pitch_.y()) + " is less than the label height " +
                     Number(label_.height()) + ": the labels would overlap");
  const double right = margin_.x() + (columns_ - 1) * pitch_.x() + label_.width();
  const double bottom = margin_.y() + (rows_ - 1) * pitch_.y() + label_.height();
  if (right > page_.width() + Tolerance)
    Fail(source, "the labels do not fit the page: " + std::to_string(columns_) +
                     " columns end at " + Number(right) + " mm, the page (key page.width) is " +
                     Number(page_.width()) + " mm wide");
  if (bottom > page_.height() + Tolerance)
    Fail(source, "the labels do not fit the page: " + std::to_string(rows_) + " rows end at " +
                     Number(bottom) + " mm, the page (key page.height) is " +
                     Number(page_.height()) + " mm high");
}

Stock Stock::FromJsonObject(const QJsonObject& object, const std::string& source,
                            const std::string& fallbackName) {
  const Reader read(object, source);
  std::string name = fallbackName;
  if (read.Has("name")) {
    const QJsonValue value = object.value(QLatin1String("name"));
    if (!value.isString() || value.toString().trimmed().isEmpty())
      Fail(source, "key name must be a text that names the stock, not " + Shown(value));
    name = value.toString().trimmed().toStdString();
  }
  const QJsonObject label = read.Object("label");
  const QSizeF labelSize(read.Millimetres(label, "label", "width"),
                         read.Millimetres(label, "label", "height"));
  const double radius = read.Millimetres(label, "label", "radius", true);
  if (read.Has("roll")) {
    if (read.Has("page"))
      Fail(source, "a stock is a sheet (key page) or a roll (key roll), not both");
    const QJsonObject roll = read.Object("roll");
    return Roll(name,
                {labelSize, radius, read.Millimetres(roll, "roll", "width"),
                 read.Millimetres(roll, "roll", "gap", true)},
                source);
  }
  const QJsonObject page = read.Object("page");
  SheetLayout layout;
  layout.page =
      QSizeF(read.Millimetres(page, "page", "width"), read.Millimetres(page, "page", "height"));
  layout.label = labelSize;
  layout.radius = radius;
  layout.columns = read.Count("columns");
  layout.rows = read.Count("rows");
  const QJsonObject margin = read.Object("margin");
  layout.margin = QPointF(read.Millimetres(margin, "margin", "left"),
                          read.Millimetres(margin, "margin", "top"));
  // One column or row needs no pitch that way; the label's own size is it.
  QJsonObject pitch;
  if (read.Has("pitch") || layout.columns > 1 || layout.rows > 1) pitch = read.Object("pitch");
  layout.pitch = QPointF(pitch.contains(QLatin1String("x")) || layout.columns > 1
                             ? read.Millimetres(pitch, "pitch", "x")
                             : labelSize.width(),
                         pitch.contains(QLatin1String("y")) || layout.rows > 1
                             ? read.Millimetres(pitch, "pitch", "y")
                             : labelSize.height());
  return Sheet(name, layout, source);
}

Stock Stock::FromJson(const QByteArray& json, const std::string& source,
                      const std::string& fallbackName) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    Fail(source, "not valid JSON at byte " + std::to_string(error.offset) + ": " +
                     error.errorString().toStdString());
  if (!document.isObject()) Fail(source, "a stock file holds one JSON object");
  return FromJsonObject(document.object(), source, fallbackName);
}

Stock Stock::ReadFile(const std::string& path) {
  const QString name = QString::fromStdString(path);
  const QFileInfo info(name);
  if (!info.exists()) Fail(path, "no such stock file");
  if (!info.isFile()) Fail(path, "not a regular file");
  if (info.size() > MaxStockFileBytes) Fail(path, "larger than a stock file can be (1 MiB)");
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    Fail(path, "cannot read: " + file.errorString().toStdString());
  const QByteArray bytes = file.read(MaxStockFileBytes + 1);
  return FromJson(bytes, path, info.completeBaseName().toStdString());
}

QJsonObject Stock::ToJsonObject() const {
  QJsonObject object;
  object.insert(QLatin1String("name"), QString::fromStdString(name_));
  QJsonObject label{{QLatin1String("width"), label_.width()},
                    {QLatin1String("height"), label_.height()},
                    {QLatin1String("radius"), radius_}};
  if (kind_ == StockKind::Roll) {
    object.insert(QLatin1String("roll"),
                  QJsonObject{{QLatin1String("width"), rollWidth_}, {QLatin1String("gap"), gap_}});
    object.insert(QLatin1String("label"), label);
    return object;
  }
  object.insert(QLatin1String("page"), QJsonObject{{QLatin1String("width"), page_.width()},
                                                   {QLatin1String("height"), page_.height()}});
  object.insert(QLatin1String("label"), label);
  object.insert(QLatin1String("columns"), columns_);
  object.insert(QLatin1String("rows"), rows_);
  object.insert(QLatin1String("margin"), QJsonObject{{QLatin1String("left"), margin_.x()},
                                                     {QLatin1String("top"), margin_.y()}});
  object.insert(QLatin1String("pitch"),
                QJsonObject{{QLatin1String("x"), pitch_.x()}, {QLatin1String("y"), pitch_.y()}});
  return object;
}

std::string Stock::ToJson(bool indented) const {
  return QJsonDocument(ToJsonObject())
      .toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact)
      .toStdString();
}

QRectF Stock::LabelRect(int index) const {
  if (kind_ == StockKind::Roll) return QRectF(QPointF(0, 0), label_);
  const int column = index % columns_, row = index / columns_;
  return QRectF(QPointF(margin_.x() + column * pitch_.x(), margin_.y() + row * pitch_.y()), label_);
}

std::string Stock::Description() const {
  const std::string labels = Number(label_.width()) + " x " + Number(label_.height()) + " mm";
  if (kind_ == StockKind::Roll)
    return "roll " + Number(rollWidth_) + " mm wide, labels of " + labels + ", gap " +
           Number(gap_) + " mm";
  return "sheet " + Number(page_.width()) + " x " + Number(page_.height()) + " mm, " +
         std::to_string(columns_) + " x " + std::to_string(rows_) + " labels of " + labels;
}

}  // namespace render
