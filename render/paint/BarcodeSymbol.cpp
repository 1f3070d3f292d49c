#include "render/paint/BarcodeSymbol.h"

#include <zint.h>

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace render {
namespace {

int ZintSymbology(Symbology symbology) {
  switch (symbology) {
    case Symbology::Code128:
      return BARCODE_CODE128;
    case Symbology::Code39:
      return BARCODE_CODE39;
    case Symbology::Code39Extended:
      return BARCODE_EXCODE39;
    case Symbology::Ean13:
      return BARCODE_EANX;
    case Symbology::QrCode:
      return BARCODE_QRCODE;
    case Symbology::DataMatrix:
      return BARCODE_DATAMATRIX;
    case Symbology::Pdf417:
      return BARCODE_PDF417;
  }
  return BARCODE_CODE128;
}

bool IsAscii(std::string_view data) {
  return std::all_of(data.begin(), data.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// zint writes "Error 284: Invalid character ..."; the number means nothing
// to the person who has to fix the data.
std::string ReasonOf(const char* errtxt) {
  std::string reason(errtxt);
  if (reason.starts_with("Error ") || reason.starts_with("Warning ")) {
    const auto colon = reason.find(": ");
    if (colon != std::string::npos) reason.erase(0, colon + 2);
  }
  return reason.empty() ? std::string("the value cannot be encoded") : reason;
}

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// Whole device pixels per module; a module under one pixel cannot be
// printed, let alone scanned.
double ModuleSize(double available, double modules, double room) {
  if (!(available >= 1))
    throw BarcodeError("the symbol needs " +
                       std::to_string(static_cast<long long>(std::ceil(modules))) +
                       " device dots where the element has " +
                       std::to_string(static_cast<long long>(std::floor(room))) +
                       ": its modules would be under one dot at this resolution");
  return std::floor(available);
}

}  // namespace

BarcodeSymbol BarcodeSymbol::Encode(Symbology symbology, std::string_view data) {
  if (data.empty()) throw BarcodeError("no data to encode");
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw BarcodeError("the value is too long");
  // zint's EAN takes up to 12 digits as EAN-8, EAN-5 or EAN-2 by their
  // count; a short number asked for as EAN-13 is a fault, not another symbol.
  if (symbology == Symbology::Ean13 && data.size() < 12 &&
      std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw BarcodeError("EAN-13 takes 12 digits, or 13 with the check digit, not " +
                       std::to_string(data.size()));
  // zint prints lower-case letters in Code 39 as capitals, which would scan
  // as other data than the record holds.
  if (symbology == Symbology::Code39) {
    const auto lower =
        std::find_if(data.begin(), data.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (lower != data.end())
      throw BarcodeError(std::string("Code 39 holds no lower-case letters ('") + *lower +
                         "'); its extended form, code39ext, holds all of ASCII");
  }
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) throw BarcodeError("out of memory");
  symbol->symbology = ZintSymbology(symbology);
  symbol->input_mode = UNICODE_MODE;
  // Text outside ASCII goes into matrix symbols as UTF-8 under its ECI, so
  // that a scanner reads back exactly the characters we were given.
  if (!IsAscii(data) && ZBarcode_Cap(symbol->symbology, ZINT_CAP_ECI)) symbol->eci = 26;
  symbol->output_options |= BARCODE_QUIET_ZONES;
  symbol->show_hrt = 0;  // we draw the text ourselves, in the element's font
  symbol->scale = 0.5f;  // vector units are then modules
  const int status = ZBarcode_Encode_and_Buffer_Vector(
      symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
      static_cast<int>(data.size()), 0);
  if (status >= ZINT_ERROR || !symbol->vector) throw BarcodeError(ReasonOf(symbol->errtxt));

  BarcodeSymbol result;
  result.linear_ = symbol->rows <= 1;
  result.width_ = symbol->vector->width;
  result.height_ = symbol->vector->height;
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
    if (r->colour == -1 || r->colour == 7)  // foreground or black
      result.bars_.emplace_back(r->x, r->y, r->width, r->height);
  if (result.linear_) result.text_ = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
  return result;
}

BarcodeSymbol::Geometry BarcodeSymbol::Measure(const Placement& at) const {
  Geometry g;
  const double k = at.devicePerUnit;
  g.device = QRectF(at.box.x() * k, at.box.y() * k, at.box.width() * k, at.box.height() * k);
  const QRectF& device = g.device;

  QFontMetricsF metrics(at.font);
  if (linear_ && !text_.isEmpty()) {
    g.textHeight = metrics.height() * k;
    // The bars keep at least half the box, and the text stays inside it;
    // otherwise the text is left out.
    if (g.textHeight * 2 > device.height() || metrics.horizontalAdvance(text_) * k > device.width())
      g.textHeight = 0;
  }

  double symbolHeight = 0;
  if (linear_) {
    g.moduleX = ModuleSize(device.width() / width_, width_, device.width());
    symbolHeight = device.height() - g.textHeight;
    g.moduleY = symbolHeight / height_;
  } else {
    const bool byWidth = device.width() / width_ <= device.height() / height_;
    g.moduleX = g.moduleY =
        ModuleSize(std::min(device.width() / width_, device.height() / height_),
                   byWidth ? width_ : height_, byWidth ? device.width() : device.height());
    symbolHeight = g.moduleY * height_;
  }
  g.symbolWidth = g.moduleX * width_;
  double left = device.x();
  if (at.align == 1)
    left = device.right() - g.symbolWidth;
  else if (at.align == 2)
    left = device.x() + (device.width() - g.symbolWidth) / 2;
  const double top = linear_ ? device.y() : device.y() + (device.height() - symbolHeight) / 2;
  g.x0 = std::round(left);
  g.y0 = std::round(top);
  return g;
}

void BarcodeSymbol::CheckFits(const Placement& at) const {
  if (width_ <= 0 || height_ <= 0 || at.box.isEmpty() || at.devicePerUnit <= 0) return;
  (void)Measure(at);
}

void BarcodeSymbol::Draw(QPainter& painter, const Placement& at) const {
  if (width_ <= 0 || height_ <= 0 || at.box.isEmpty() || at.devicePerUnit <= 0) return;
  const double k = at.devicePerUnit;
  const Geometry g = Measure(at);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QRectF& bar : bars_) {
    const double bx = g.x0 + bar.x() * g.moduleX, by = g.y0 + bar.y() * g.moduleY;
    const double bw = bar.width() * g.moduleX, bh = bar.height() * g.moduleY;
    painter.drawRect(QRectF(bx / k, by / k, bw / k, bh / k));
  }
  if (g.textHeight > 0) {
    painter.setFont(at.font);
    painter.setPen(at.textColor);
    const QRectF textBox(g.x0 / k, (g.device.bottom() - g.textHeight) / k, g.symbolWidth / k,
                         g.textHeight / k);
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text_);
  }
  painter.restore();
}

}  // namespace render
