#include "render/output/ZplNativeOutput.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "designer/model/EnumBillElementType.h"
#include "render/output/ZplBarcodeField.h"
#include "render/output/ZplCommands.h"
#include "render/output/ZplFormat.h"

namespace render {
namespace {

// The printer's scalable font is not drawn below this height.
constexpr int LeastTextDots = 10;

int Dots(double twips, double k) {
  return static_cast<int>(std::lround(twips * k));
}

// Latin-1, which the printer's resident scalable font holds; control
// characters are escaped and print as the printer prints them.
bool InPrinterFont(char32_t c) {
  return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

std::string ControlName(std::int32_t type) {
  switch (type) {
    case tfcanvas::betCheckBox:
      return "check box";
    case tfcanvas::betOption:
      return "option button";
    case tfcanvas::betCmbBox:
      return "combo box";
    default:
      return "control";
  }
}

}  // namespace

ZplNativeOutput::ZplNativeOutput(std::unique_ptr<ZplOutput> raster) : raster_(std::move(raster)) {}

ZplNativeOutput::~ZplNativeOutput() = default;

QPainter& ZplNativeOutput::BeginPage(std::size_t recordNumber) {
  return raster_->BeginPage(recordNumber);
}

void ZplNativeOutput::EndPage() {
  raster_->EndPage();
}

double ZplNativeOutput::DevicePerTwip() const {
  return raster_->DevicePerTwip();
}

void ZplNativeOutput::Commit() {
  raster_->Commit();
}

std::vector<std::string> ZplNativeOutput::Substituted() const {
  return substituted_;
}

void ZplNativeOutput::Note(const LabelPainter::PlacedItem& item, std::size_t index,
                           const std::string& reason) {
  const std::string name = item.name.empty() ? "element " + std::to_string(index + 1) : item.name;
  // Once an element, with the first reason: a run's records would
  // otherwise name every character its font lacks.
  if (noted_.insert(index).second) substituted_.push_back(name + " (" + reason + ")");
}

bool ZplNativeOutput::TextField(const LabelPainter::PlacedItem& item, std::string* field,
                                std::string* reason) const {
  field->clear();
  if (item.text.empty()) return true;
  const QString text =
      QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size()));
  for (const char32_t c : text.toUcs4()) {
    if (c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029) {
      *reason = "a line break";
      return false;
    }
    if (!InPrinterFont(c)) {
      *reason = "'" + QString::fromUcs4(&c, 1).toStdString() + "', which the printer's font lacks";
      return false;
    }
  }
  // Light text thresholds away in the picture; the printer prints every
  // text black.
  if (qGray(item.fore.rgb()) >= 128) {
    *reason = "text lighter than mid grey";
    return false;
  }
  const double k = DevicePerTwip();
  const double em = item.font.pixelSize() > 0 ? item.font.pixelSize() : item.font.pointSizeF() * 20;
  const int height = Dots(em, k);
  if (height < LeastTextDots) {
    *reason = "text under " + std::to_string(LeastTextDots) + " dots high";
    return false;
  }
  const int left = Dots(item.textArea.left(), k);
  const int width = Dots(item.textArea.right(), k) - left;
  const int top = static_cast<int>(std::lround(item.box.center().y() * k - height / 2.0));
  const char justify = item.align == 1 ? 'R' : item.align == 2 ? 'C' : 'L';
  *field = ZplCommands::Text(left, top, width, height, justify, item.text);
  return true;
}

std::string ZplNativeOutput::Border(const LabelPainter::PlacedItem& item) const {
  if (item.border != 1 && item.border != 2) return {};
  const double k = DevicePerTwip();
  const int x = Dots(item.box.left(), k), y = Dots(item.box.top(), k);
  const int width = Dots(item.box.right(), k) - x, height = Dots(item.box.bottom(), k) - y;
  const int thickness = std::max(1, Dots(item.borderWidth, k));
  if (item.border == 1) return ZplCommands::Box(x, y, width, height, thickness);
  return ZplCommands::Box(x, y + height - thickness, width, thickness, thickness);
}

// The picture's dots as one graphic field cut to the rows and bytes that
// print anything; nothing for a blank picture.
std::string ZplNativeOutput::Picture(const QImage& image) const {
  int row = 0;
  const QByteArray bits = ZplFormat::Bits(image, &row);
  const int rows = row > 0 ? static_cast<int>(bits.size() / row) : 0;
  int top = rows, bottom = -1, first = row, last = -1;
  for (int y = 0; y < rows; ++y) {
    const char* line = bits.constData() + static_cast<qsizetype>(y) * row;
    for (int x = 0; x < row; ++x)
      if (line[x] != 0) {
        top = std::min(top, y);
        bottom = y;
        first = std::min(first, x);
        last = std::max(last, x);
      }
  }
  if (bottom < 0) return {};
  const int width = last - first + 1;
  QByteArray cut;
  cut.reserve(static_cast<qsizetype>(width) * (bottom - top + 1));
  for (int y = top; y <= bottom; ++y)
    cut.append(bits.constData() + static_cast<qsizetype>(y) * row + first, width);
  return "^FO" + std::to_string(first * 8) + "," + std::to_string(top) +
         ZplFormat::GraphicField(cut, width) + "^FS\n";
}

void ZplNativeOutput::DrawLabel(const LabelPainter& painter, const std::vector<std::string>* record,
                                std::size_t recordNumber) {
  const std::vector<LabelPainter::PlacedItem> items = painter.Placed(record);
  const double k = DevicePerTwip();
  std::vector<bool> picture(items.size(), false);
  std::vector<std::string> fields(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LabelPainter::PlacedItem& item = items[i];
    std::string reason;
    bool native = false;
    if (item.fill) {
      // The printer prints black on the label and nothing else.
      reason = item.back == QColor(Qt::white) ? "over an earlier element" : "a coloured background";
    } else if (item.kind == LabelPainter::PlacedItem::Kind::Text) {
      native = TextField(item, &fields[i], &reason);
    } else if (item.kind == LabelPainter::PlacedItem::Kind::Barcode) {
      ZplBarcodeField barcode = ZplBarcodeField::Make(item, k);
      native = !barcode.command.empty();
      fields[i] = std::move(barcode.command);
      reason = std::move(barcode.reason);
    } else {
      reason = ControlName(item.type);
    }
    if (native) {
      fields[i] += Border(item);
    } else {
      picture[i] = true;
      if (!reason.empty()) Note(item, i, reason);
    }
  }
  // The picture is printed first: an element that a later one of it paints
  // over goes into it too, to stay under.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (picture[i]) continue;
    for (std::size_t j = i + 1; j < items.size(); ++j)
      if (items[j].fill && items[j].box.intersects(items[i].box)) {
        picture[i] = true;
        Note(items[i], i, "under " + (items[j].name.empty() ? "a later element" : items[j].name));
        break;
      }
  }

  const QSize dots = raster_->Dots();
  std::string zpl = ZplFormat::Begin(dots.width(), dots.height(), raster_->Settings());
  zpl += "^CI28\n";
  if (std::find(picture.begin(), picture.end(), true) != picture.end()) {
    QPainter& page = raster_->BeginPage(recordNumber);
    painter.PaintItems(page, k, record, recordNumber, picture);
    zpl += Picture(raster_->EndPicture());
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!picture[i]) zpl += fields[i];
  zpl += "^XZ\n";
  raster_->Write(zpl);
}

}  // namespace render
