#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labelrender_export.h"

namespace render {

// The barcode symbologies a label can print its barcode elements in.
enum class Symbology {
  Code128,
  Code39,
  Code39Extended,  // full ASCII, in pairs of Code 39 characters
  Ean13,
  QrCode,
  DataMatrix,
  Pdf417,
};

// The command-line names ("code128", "qr", ...), compared without regard to
// case, '-' and '_'; no value for a name we do not know.
LABELRENDER_EXPORT std::optional<Symbology> SymbologyFromName(std::string_view name);
// The name people know the symbology by ("Code 128", "EAN-13").
LABELRENDER_EXPORT std::string SymbologyTitle(Symbology symbology);
// Every symbology, with its command-line name.
LABELRENDER_EXPORT const std::vector<std::pair<std::string, Symbology>>& SymbologyNames();

}  // namespace render
