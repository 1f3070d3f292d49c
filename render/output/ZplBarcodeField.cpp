#include "render/output/ZplBarcodeField.h"

#include <zint.h>

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "render/output/ZplCommands.h"
#include "render/paint/BarcodeSymbol.h"

namespace render {
namespace {

// ^BY takes modules of 1 to 10 dots, ^BQ magnifications of 1 to 10.
constexpr int MostDotsPerModule = 10;

// Where the dark modules lie, in modules, quiet zones left out.
struct Extent {
  double left = std::numeric_limits<double>::max(), top = left;
  double right = 0, bottom = 0;
  double shortest = std::numeric_limits<double>::max();  // the shortest bar
};

Extent ExtentOf(const std::vector<QRectF>& bars) {
  Extent e;
  for (const QRectF& bar : bars) {
    e.left = std::min(e.left, bar.left());
    e.top = std::min(e.top, bar.top());
    e.right = std::max(e.right, bar.right());
    e.bottom = std::max(e.bottom, bar.bottom());
    e.shortest = std::min(e.shortest, bar.height());
  }
  return e;
}

// The module size and the top left corner of the symbol, quiet zones
// included, in device dots, as BarcodeSymbol::Draw places it.
struct Placement {
  double moduleX = 0, moduleY = 0;
  double x0 = 0, y0 = 0;
  bool text = false;  // the human-readable text goes under the bars
};

Placement Place(const BarcodeSymbol& symbol, const LabelPainter::PlacedItem& item, double k) {
  Placement p;
  const QRectF device(item.box.x() * k, item.box.y() * k, item.box.width() * k,
                      item.box.height() * k);
  double textHeight = 0;
  const QFontMetricsF metrics(item.font);
  if (symbol.IsLinear() && item.showText && !symbol.HumanText().isEmpty()) {
    textHeight = metrics.height() * k;
    if (textHeight * 2 > device.height() ||
        metrics.horizontalAdvance(symbol.HumanText()) * k > device.width())
      textHeight = 0;
  }
  const auto whole = [](double available) {
    return available >= 1 ? std::floor(available) : available;
  };
  double symbolHeight = 0;
  if (symbol.IsLinear()) {
    p.moduleX = whole(device.width() / symbol.WidthModules());
    symbolHeight = device.height() - textHeight;
    p.moduleY = symbolHeight / symbol.HeightModules();
  } else {
    p.moduleX = p.moduleY = whole(
        std::min(device.width() / symbol.WidthModules(), device.height() / symbol.HeightModules()));
    symbolHeight = p.moduleY * symbol.HeightModules();
  }
  const double symbolWidth = p.moduleX * symbol.WidthModules();
  double left = device.x();
  if (item.align == 1)
    left = device.right() - symbolWidth;
  else if (item.align == 2)
    left = device.x() + (device.width() - symbolWidth) / 2;
  const double top =
      symbol.IsLinear() ? device.y() : device.y() + (device.height() - symbolHeight) / 2;
  p.x0 = std::round(left);
  p.y0 = std::round(top);
  p.text = textHeight > 0;
  return p;
}

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// zint's size of a symbol with the options given, in modules without quiet
// zones: what a printer must be told to make the same symbol, since zint
// picks rows, columns and error correction itself.
struct Size {
  int width = 0, rows = 0;
};

Size ZintSize(int symbology, int option1, int option2, const std::string& data) {
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return {};
  symbol->symbology = symbology;
  symbol->input_mode = UNICODE_MODE;
  symbol->option_1 = option1;
  symbol->option_2 = option2;
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size())) >= ZINT_ERROR)
    return {};
  return {symbol->width, symbol->rows};
}

// The strongest error correction that keeps QR Code's version: zint raises
// it as far as the version allows, and the printer, given the level, then
// picks the same version.
char QrLevel(const std::string& data) {
  const int width = ZintSize(BARCODE_QRCODE, -1, 0, data).width;
  const char names[] = {'L', 'M', 'Q', 'H'};
  for (int level = 4; level >= 2; --level)
    if (ZintSize(BARCODE_QRCODE, level, 0, data).width == width) return names[level - 1];
  return 'L';
}

// PDF417's columns, rows and the highest security level that keeps them.
struct Pdf417Size {
  int columns = 0, rows = 0, security = 0;
};

Pdf417Size Pdf417(const std::string& data) {
  const Size size = ZintSize(BARCODE_PDF417, -1, 0, data);
  // Start and stop patterns and the two row indicators take 69 modules, a
  // column 17.
  Pdf417Size p{(size.width - 69) / 17, size.rows, 0};
  for (int level = 8; level >= 0; --level)
    if (ZintSize(BARCODE_PDF417, level, p.columns, data).rows == p.rows) {
      p.security = level;
      break;
    }
  return p;
}

bool IsAscii(const std::string& data) {
  return std::all_of(data.begin(), data.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Dots(double v) {
  return std::to_string(std::lround(v));
}

}  // namespace

ZplBarcodeField ZplBarcodeField::Make(const LabelPainter::PlacedItem& item, double k) {
  const Symbology symbology = item.symbology;
  switch (symbology) {
    case Symbology::Code128:
    case Symbology::Code39:
    case Symbology::Ean13:
    case Symbology::QrCode:
    case Symbology::DataMatrix:
    case Symbology::Pdf417:
      break;
    default:
      return {{}, SymbologyTitle(symbology) + ", which has no ZPL command"};
  }
  const std::string& data = item.text;
  // zint puts other text into matrix symbols under an ECI, which the
  // printer's commands do not.
  if (!IsAscii(data)) return {{}, "barcode data outside ASCII"};
  BarcodeSymbol symbol;
  try {
    symbol = BarcodeSymbol::Encode(symbology, data);
  } catch (const BarcodeError&) {
    return {};  // the painter says what is wrong with the value
  }
  if (symbol.Bars().empty() || item.box.isEmpty()) return {};
  const Placement at = Place(symbol, item, k);
  // Modules under a dot are the painter's to draw, or to refuse.
  if (at.moduleX < 1) return {};
  const int module = static_cast<int>(at.moduleX);
  // Data Matrix's module height has no such bound.
  if (module > MostDotsPerModule && symbology != Symbology::DataMatrix)
    return {{},
            "modules of " + std::to_string(module) + " dots, wider than a printer's barcode takes"};
  const Extent e = ExtentOf(symbol.Bars());
  const std::string origin =
      "^FO" + Dots(at.x0 + e.left * at.moduleX) + "," + Dots(at.y0 + e.top * at.moduleY);
  const std::string by = "^BY" + std::to_string(module) + ",2.0";
  const std::string line = at.text ? "Y" : "N";
  const std::string barHeight = Dots(std::max(1.0, e.shortest * at.moduleY));
  std::string command;
  switch (symbology) {
    case Symbology::Code128:
      // Mode A: the printer picks the subsets, and takes the data as it is.
      command = by + "," + barHeight + origin + "^BCN," + barHeight + "," + line + ",N,N,A" +
                ZplCommands::FieldData(data);
      break;
    case Symbology::Code39:
      if (std::any_of(data.begin(), data.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return {{}, "lower-case letters in Code 39"};
      command = by + "," + barHeight + origin + "^B3N,N," + barHeight + "," + line + ",N" +
                ZplCommands::FieldData(data);
      break;
    case Symbology::Ean13:
      // The printer adds the check digit that a 13-digit value repeats.
      command = by + "," + barHeight + origin + "^BEN," + barHeight + "," + line + ",N" +
                ZplCommands::FieldData(data.substr(0, 12));
      break;
    case Symbology::QrCode:
      command = origin + "^BQN,2," + std::to_string(module) +
                ZplCommands::FieldData(std::string(1, QrLevel(data)) + "A," + data);
      break;
    case Symbology::DataMatrix:
      // The printer reads '~' in Data Matrix data as the start of an escape
      // sequence, whatever ^FH made of it.
      if (data.find('~') != std::string::npos) return {{}, "'~' in Data Matrix data"};
      command = origin + "^BXN," + std::to_string(module) + ",200," +
                std::to_string(std::lround(e.right - e.left)) + "," +
                std::to_string(std::lround(e.bottom - e.top)) + ",6" + ZplCommands::FieldData(data);
      break;
    case Symbology::Pdf417: {
      const Pdf417Size size = Pdf417(data);
      if (size.columns < 1 || size.rows < 1) return {};
      const std::string rowHeight = Dots((e.bottom - e.top) / size.rows * at.moduleY);
      command = "^BY" + std::to_string(module) + origin + "^B7N," + rowHeight + "," +
                std::to_string(size.security) + "," + std::to_string(size.columns) + "," +
                std::to_string(size.rows) + ",N" + ZplCommands::FieldData(data);
      break;
    }
    default:
      return {};
  }
  return {command + "\n", {}};
}

}  // namespace render
