#include "render/paint/LabelPainter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "designer/model/CEntityLabel.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "render/RenderError.h"
#include "render/paint/BarcodeSymbol.h"
#include "render/paint/BoxOverlaps.h"
#include "render/paint/PrintFont.h"

namespace render {
namespace {

using tfcanvas::CEntityElement;

// The layout's canvas pixels and the designer's drawing unit.
constexpr double TwipsPerPixel = 15;
constexpr int DefaultBillWidth = 300;
constexpr int DefaultBillHeight = 150;

QColor ColorOf(std::int32_t stored) {
  return ui::ToQColor(static_cast<std::uint32_t>(stored));
}

bool IsBlackOrWhite(const QColor& color) {
  return color.rgb() == qRgb(0, 0, 0) || color.rgb() == qRgb(255, 255, 255);
}

QString Text(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool PrintsRecordValue(std::int32_t type) {
  return type == tfcanvas::betField || type == tfcanvas::betDate || type == tfcanvas::betBarcode;
}

bool Prints(std::int32_t type) {
  return type >= tfcanvas::betField && type <= tfcanvas::betBarcode && type != tfcanvas::betTable;
}

// A value as an error message quotes it: long ones cut, on a character, and
// control characters escaped.
std::string Quoted(const std::string& value) {
  constexpr std::size_t most = 48;
  if (value.size() <= most) return "\"" + PrintableText(value) + "\"";
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + PrintableText(value.substr(0, cut)) + "...\" (" + std::to_string(value.size()) +
         " bytes)";
}

// Where a text is aligned: two canvas pixels from the side it is aligned to
// (none when centred); it is centred vertically in the whole box.
QRectF TextArea(const QRectF& box, int align) {
  const double margin = 2 * TwipsPerPixel;
  if (align == 0) return box.adjusted(margin, 0, 0, 0);
  if (align == 1) return box.adjusted(0, 0, -margin, 0);
  return box;
}

// Restores the painter also when a barcode refuses its value.
class SavedState {
public:
  explicit SavedState(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~SavedState() { painter_.restore(); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

private:
  QPainter& painter_;
};

}  // namespace

LabelPainter::LabelPainter(tfcanvas::CEntityLabel& label, RenderOptions options)
    : options_(options) {
  const int width = label.BillWidth() >= 1 ? label.BillWidth() : DefaultBillWidth;
  const int height = label.BillHeight() >= 1 ? label.BillHeight() : DefaultBillHeight;
  page_ = QSizeF(width * TwipsPerPixel, height * TwipsPerPixel);
  const QDate today = options_.today.isValid() ? options_.today : QDate::currentDate();
  // The user's short date; the C locale of a service has no user, and its
  // English form would be out of place on a Chinese label.
  const QLocale locale = QLocale::system();
  today_ = locale.language() == QLocale::C ? today.toString(QStringLiteral("yyyy/MM/dd"))
                                           : locale.toString(today, QLocale::ShortFormat);

  const automation::CollectionPtr elements = label.BillElements();
  for (std::int32_t i = 1; i <= elements->Count(); ++i) {
    const automation::Variant& entry = elements->Item(i);
    const auto element =
        entry.IsObject() ? std::dynamic_pointer_cast<CEntityElement>(entry.ToObject()) : nullptr;
    if (!element || !Prints(element->TypeCode())) continue;
    if (element->Width() <= 0 || element->Height() <= 0) continue;
    Item item;
    item.type = element->TypeCode();
    item.name = element->Name();
    item.caption = element->value();
    item.source = element->DataSource();
    item.box = QRectF(element->Left(), element->Top(), element->Width(), element->Height());
    item.align = element->Align();
    item.border = element->Border();
    item.font = PrintFont(*element->Font());
    item.dotFont = item.font;
    item.dotFont.setStyleStrategy(QFont::NoAntialias);
    item.fore = ColorOf(element->FontColor());
    item.back = ColorOf(element->BackColor());
    items_.push_back(std::move(item));
  }

  // Pages start white; a white background matters only over an element
  // drawn before it.
  std::vector<QRectF> boxes;
  boxes.reserve(items_.size());
  for (const Item& item : items_) boxes.push_back(item.box);
  const std::vector<bool> overlaps = BoxOverlaps::WithEarlier(boxes);
  for (std::size_t i = 0; i < items_.size(); ++i)
    items_[i].fill = items_[i].back != QColor(Qt::white) || overlaps[i];

  // The combo box's button face is grey; everything else is drawn in the
  // element's colours or black.
  blackAndWhite_ = std::all_of(items_.begin(), items_.end(), [](const Item& item) {
    return item.type != tfcanvas::betCmbBox && IsBlackOrWhite(item.fore) &&
           IsBlackOrWhite(item.back);
  });
}

LabelPainter::~LabelPainter() = default;

std::vector<std::string> LabelPainter::BindColumns(const std::vector<std::string>& columns) {
  std::vector<std::string> missing;
  for (Item& item : items_) {
    item.column = -1;
    if (!PrintsRecordValue(item.type) || item.source.empty()) continue;
    const QString wanted = Text(item.source);
    for (std::size_t c = 0; c < columns.size() && item.column < 0; ++c)
      if (Text(columns[c]).compare(wanted, Qt::CaseInsensitive) == 0)
        item.column = static_cast<int>(c);
    if (item.column < 0 && std::find(missing.begin(), missing.end(), item.source) == missing.end())
      missing.push_back(item.source);
  }
  return missing;
}

void LabelPainter::Paint(QPainter& painter, double devicePerTwip,
                         const std::vector<std::string>* record, std::size_t recordNumber) const {
  for (const Item& item : items_) PaintItem(painter, devicePerTwip, item, record, recordNumber);
}

const std::string* LabelPainter::ValueOf(const Item& item,
                                         const std::vector<std::string>* record) const {
  if (record && item.column >= 0 && static_cast<std::size_t>(item.column) < record->size())
    return &(*record)[static_cast<std::size_t>(item.column)];
  return nullptr;
}

std::vector<LabelPainter::PlacedItem> LabelPainter::Placed(
    const std::vector<std::string>* record) const {
  std::vector<PlacedItem> placed;
  placed.reserve(items_.size());
  for (const Item& item : items_) {
    const std::string* value = ValueOf(item, record);
    PlacedItem p;
    p.type = item.type;
    p.name = item.name;
    p.box = item.box;
    p.textArea = TextArea(item.box, item.align);
    p.font = item.font;
    p.align = item.align;
    p.border = item.border == 1 || item.border == 2 ? item.border : 0;
    p.borderWidth = TwipsPerPixel;
    p.fore = item.fore;
    p.back = item.back;
    p.fill = item.fill;
    p.symbology = options_.symbology;
    switch (item.type) {
      case tfcanvas::betField:
        p.text = value ? *value : item.caption;
        break;
      case tfcanvas::betLabel:
        p.text = item.caption;
        break;
      case tfcanvas::betDate:
        p.text = value ? *value : today_.toStdString();
        break;
      case tfcanvas::betBarcode:
        p.kind = PlacedItem::Kind::Barcode;
        p.text = value ? *value : (item.source.empty() ? item.caption : item.source);
        break;
      default:
        p.kind = PlacedItem::Kind::Control;
        p.text = item.name;
        break;
    }
    placed.push_back(std::move(p));
  }
  return placed;
}

void LabelPainter::PaintItems(QPainter& painter, double devicePerTwip,
                              const std::vector<std::string>* record, std::size_t recordNumber,
                              const std::vector<bool>& which) const {
  for (std::size_t i = 0; i < items_.size() && i < which.size(); ++i)
    if (which[i]) PaintItem(painter, devicePerTwip, items_[i], record, recordNumber);
}

void LabelPainter::PaintItem(QPainter& painter, double devicePerTwip, const Item& item,
                             const std::vector<std::string>* record,
                             std::size_t recordNumber) const {
  const std::string* value = ValueOf(item, record);
  const SavedState saved(painter);
  if (item.fill) painter.fillRect(item.box, item.back);
  switch (item.type) {
    case tfcanvas::betField:
      PaintText(painter, item, Text(value ? *value : item.caption));
      break;
    case tfcanvas::betLabel:
      PaintText(painter, item, Text(item.caption));
      break;
    case tfcanvas::betDate:
      PaintText(painter, item, value ? Text(*value) : today_);
      break;
    case tfcanvas::betBarcode: {
      // Without a record the field code itself, so that a preview scans.
      const std::string& data = value ? *value : (item.source.empty() ? item.caption : item.source);
      PaintBarcode(&painter, devicePerTwip, item, data, recordNumber);
      break;
    }
    default:
      painter.setClipRect(item.box);
      PaintControl(painter, item);
      break;
  }
  if (item.border == 1 || item.border == 2) {
    // One canvas pixel wide, inside the box.
    const double half = TwipsPerPixel / 2;
    painter.setPen(QPen(Qt::black, TwipsPerPixel, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = item.box.adjusted(half, half, -half, -half);
    if (item.border == 1)
      painter.drawRect(inner);
    else
      painter.drawLine(QPointF(item.box.left(), inner.bottom()),
                       QPointF(item.box.right(), inner.bottom()));
  }
}

// A painter without text smoothing still gets grey glyph edges from a font
// that smooths; a page in whole dots needs the font that does not.
const QFont& LabelPainter::FontFor(const QPainter& painter, const Item& item) {
  return painter.testRenderHint(QPainter::TextAntialiasing) ? item.font : item.dotFont;
}

void LabelPainter::PaintText(QPainter& painter, const Item& item, const QString& text) const {
  const QRectF area = TextArea(item.box, item.align);
  const int horizontal = item.align == 1   ? Qt::AlignRight
                         : item.align == 2 ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
  const int flags = horizontal | Qt::AlignVCenter | Qt::TextDontClip;
  // Clipping costs a PDF a graphics state per element: only text that would
  // spill out of its box is clipped to it.
  const QFont& font = FontFor(painter, item);
  const QRectF extent = QFontMetricsF(font).boundingRect(area, flags, text);
  if (!item.box.contains(extent)) painter.setClipRect(item.box);
  painter.setFont(font);
  painter.setPen(item.fore);
  painter.drawText(area, flags, text);
}

// Check boxes, option buttons and combo boxes as the designer shows them: the
// element's name beside a box, a circle, or with a drop-down button.
void LabelPainter::PaintControl(QPainter& painter, const Item& item) const {
  const double px = TwipsPerPixel;
  const QRectF& b = item.box;
  const double w = b.width() / px, h = b.height() / px;  // canvas pixels
  auto at = [&](double x, double y) { return QPointF(b.x() + x * px, b.y() + y * px); };
  // The designer's outlines cover the pixels they name: their pens run
  // through pixel centres.
  auto through = [&](double x, double y) { return at(x + 0.5, y + 0.5); };
  auto nearest = [](double v) { return automation::RoundHalfEven(v); };
  painter.setFont(FontFor(painter, item));
  const QString name = Text(item.name);
  const QPen thin(Qt::black, px);
  if (item.type == tfcanvas::betCheckBox || item.type == tfcanvas::betOption) {
    painter.setPen(item.fore);
    painter.drawText(QRectF(at(16, 0), b.bottomRight()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, name);
    painter.setBrush(Qt::NoBrush);
    if (item.type == tfcanvas::betCheckBox) {
      painter.setPen(thin);
      painter.drawRect(QRectF(through(2, std::floor(h / 2) - 5), QSizeF(10 * px, 10 * px)));
    } else {
      painter.setPen(QPen(item.fore, px));
      painter.drawEllipse(through(7, std::floor(h / 2)), 5 * px, 5 * px);
    }
    return;
  }
  if (item.type != tfcanvas::betCmbBox) return;
  painter.setPen(item.fore);
  painter.drawText(QRectF(at(2, 2), b.bottomRight()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, name);
  const QColor face = ui::ToQColor(ui::kButtonFace);
  painter.setPen(QPen(face, px));
  painter.setBrush(face);
  painter.drawRect(QRectF(at(w - 16, 1), QSizeF(14 * px, std::max(0.0, h - 3) * px)));
  const double cx = w - 9, cy = std::floor(h / 2) - 1;
  const QPolygonF arrow{through(nearest(cx - 4), nearest(cy - 2)),
                        through(nearest(cx + 4), nearest(cy - 2)),
                        through(nearest(cx), nearest(cy + 2))};
  painter.setPen(QPen(Qt::black, px));
  painter.setBrush(Qt::black);
  painter.drawPolygon(arrow);
}

void LabelPainter::Check(double devicePerTwip, const std::vector<std::string>& record,
                         std::size_t recordNumber) const {
  for (const Item& item : items_) {
    if (item.type != tfcanvas::betBarcode) continue;
    const std::string* value = nullptr;
    if (item.column >= 0 && static_cast<std::size_t>(item.column) < record.size())
      value = &record[static_cast<std::size_t>(item.column)];
    PaintBarcode(nullptr, devicePerTwip, item,
                 value ? *value : (item.source.empty() ? item.caption : item.source), recordNumber);
  }
}

void LabelPainter::PaintBarcode(QPainter* painter, double devicePerTwip, const Item& item,
                                const std::string& data, std::size_t recordNumber) const {
  std::string where =
      item.name.empty() ? std::string("a barcode element") : PrintableText(item.name);
  if (recordNumber > 0) where += ", record " + std::to_string(recordNumber);
  BarcodeSymbol symbol;
  try {
    symbol = BarcodeSymbol::Encode(options_.symbology, data);
  } catch (const BarcodeError& e) {
    throw RenderError(where + ": cannot encode " + Quoted(data) + " as " +
                      SymbologyTitle(options_.symbology) + ": " + PrintableText(e.what()));
  }
  BarcodeSymbol::Placement placement;
  placement.box = item.box;
  placement.devicePerUnit = devicePerTwip;
  placement.align = item.align;
  placement.font = painter ? FontFor(*painter, item) : item.font;
  placement.textColor = item.fore;
  try {
    if (painter)
      symbol.Draw(*painter, placement);
    else
      symbol.CheckFits(placement);
  } catch (const BarcodeError& e) {
    throw RenderError(where + ": " + Quoted(data) + " as " + SymbologyTitle(options_.symbology) +
                          " does not fit: " + e.what() + " (" +
                          std::to_string(std::lround(devicePerTwip * 1440)) + " dpi)",
                      RenderError::kBeyondLimit);
  }
}

}  // namespace render
