#include "render/paint/BarcodeSymbol.h"

#include <zint.h>

#include "render/paint/Gs1Check.h"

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
    case Symbology::Ean13:
      return BARCODE_EANX;
    case Symbology::QrCode:
      return BARCODE_QRCODE;
    case Symbology::DataMatrix:
      return BARCODE_DATAMATRIX;
    case Symbology::Pdf417:
      return BARCODE_PDF417;
    case Symbology::Ean8:
      return BARCODE_EANX;
    case Symbology::UpcA:
      return BARCODE_UPCA;
    case Symbology::Itf14:
      return BARCODE_ITF14;
    case Symbology::Gs1_128:
      return BARCODE_GS1_128;
    case Symbology::Gs1DataMatrix:
      return BARCODE_DATAMATRIX;
    case Symbology::Aztec:
      return BARCODE_AZTEC;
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

// Whole device pixels per module when at least one fits, else the fraction.
double ModuleSize(double available) {
  return available >= 1 ? std::floor(available) : available;
}

}  // namespace

BarcodeSymbol BarcodeSymbol::Encode(Symbology symbology, std::string_view data) {
  if (data.empty()) throw BarcodeError("no data to encode");
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw BarcodeError("the value is too long");
  // zint's EAN takes up to 12 digits as EAN-8, EAN-5 or EAN-2 by their
  // count, and pads short numbers of the other fixed-length symbologies with
  // zeros; a number of the wrong length is a fault, not another symbol.
  const bool digits =
      std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
  struct Length {
    Symbology symbology;
    std::size_t bare;  // without the check digit; with it, one more
  };
  for (const Length& fixed : {Length{Symbology::Ean13, 12}, Length{Symbology::Ean8, 7},
                              Length{Symbology::UpcA, 11}, Length{Symbology::Itf14, 13}}) {
    if (symbology != fixed.symbology || !digits) continue;
    if (data.size() != fixed.bare && data.size() != fixed.bare + 1)
      throw BarcodeError(SymbologyTitle(symbology) + " takes " + std::to_string(fixed.bare) +
                         " digits, or " + std::to_string(fixed.bare + 1) +
                         " with the check digit, not " + std::to_string(data.size()));
    // A check digit given is ours to verify: zint would read some of these
    // lengths as other symbols.
    if (data.size() == fixed.bare + 1) {
      const char expected = Gs1CheckDigit(data.substr(0, fixed.bare));
      if (data.back() != expected)
        throw BarcodeError(std::string("Invalid check digit '") + data.back() + "', expecting '" +
                           expected + "'");
      data.remove_suffix(1);
    }
  }
  if (IsGs1(symbology)) {
    const std::string fault = Gs1CheckDigitFault(data);
    if (!fault.empty()) throw BarcodeError(fault);
  }
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) throw BarcodeError("out of memory");
  symbol->symbology = ZintSymbology(symbology);
  symbol->input_mode = UNICODE_MODE;
  if (IsGs1(symbology)) {
    // Application identifiers in brackets, or in parentheses as printed;
    // zint checks them and their check digits.
    if (data.front() != '[' && data.front() != '(')
      throw BarcodeError(SymbologyTitle(symbology) +
                         " data starts with an application identifier, for example "
                         "[01]09501101530003 or (01)09501101530003");
    symbol->input_mode = GS1_MODE | (data.front() == '(' ? GS1PARENS_MODE : 0);
  }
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

void BarcodeSymbol::Draw(QPainter& painter, const Placement& at) const {
  if (width_ <= 0 || height_ <= 0 || at.box.isEmpty() || at.devicePerUnit <= 0) return;
  const double k = at.devicePerUnit;
  const QRectF device(at.box.x() * k, at.box.y() * k, at.box.width() * k, at.box.height() * k);

  double textHeight = 0;
  QFontMetricsF metrics(at.font);
  if (linear_ && at.showText && !text_.isEmpty()) {
    textHeight = metrics.height() * k;
    // The bars keep at least half the box, and the text stays inside it;
    // otherwise the text is left out.
    if (textHeight * 2 > device.height() || metrics.horizontalAdvance(text_) * k > device.width())
      textHeight = 0;
  }

  double moduleX = 0, moduleY = 0, symbolHeight = 0;
  if (linear_) {
    moduleX = ModuleSize(device.width() / width_);
    symbolHeight = device.height() - textHeight;
    moduleY = symbolHeight / height_;
  } else {
    moduleX = moduleY = ModuleSize(std::min(device.width() / width_, device.height() / height_));
    symbolHeight = moduleY * height_;
  }
  const double symbolWidth = moduleX * width_;
  double left = device.x();
  if (at.align == 1)
    left = device.right() - symbolWidth;
  else if (at.align == 2)
    left = device.x() + (device.width() - symbolWidth) / 2;
  const double top = linear_ ? device.y() : device.y() + (device.height() - symbolHeight) / 2;
  const double x0 = std::round(left), y0 = std::round(top);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QRectF& bar : bars_) {
    const double bx = x0 + bar.x() * moduleX, by = y0 + bar.y() * moduleY;
    const double bw = bar.width() * moduleX, bh = bar.height() * moduleY;
    painter.drawRect(QRectF(bx / k, by / k, bw / k, bh / k));
  }
  if (textHeight > 0) {
    painter.setFont(at.font);
    painter.setPen(at.textColor);
    const QRectF textBox(x0 / k, (device.bottom() - textHeight) / k, symbolWidth / k,
                         textHeight / k);
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text_);
  }
  painter.restore();
}

}  // namespace render
