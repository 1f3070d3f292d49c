// Internal header: not installed.
#pragma once

#include <string>

#include "render/paint/LabelPainter.h"

namespace render {

// A barcode element as the printer's own barcode command: Code 128 (^BC),
// Code 39 (^B3), EAN-13 (^BE), QR Code (^BQ), Data Matrix (^BX) and PDF417
// (^B7). The symbol gets the modules, in whole dots, and the place that the
// painter gives it at that resolution, and the sizes (rows, columns, error
// correction) that make the printer's symbol as large as ours.
struct ZplBarcodeField {
  // The field ("^FO...^FS\n"); empty when the element is to be drawn as a
  // picture instead, with `reason` saying why (none when the painter itself
  // will refuse the value).
  std::string command;
  std::string reason;

  static ZplBarcodeField Make(const LabelPainter::PlacedItem& item, double dotsPerTwip);
};

}  // namespace render
