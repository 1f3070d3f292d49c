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
  Ean8,
  UpcA,
  Itf14,
  Gs1_128,
  Gs1DataMatrix,
  Aztec,
};

// The names of the command line and of the layout file ("code128", "qr",
// "gs1-128", ...), compared without regard to case, '-', '_' and spaces; no
// value for a name we do not know.
LABELRENDER_EXPORT std::optional<Symbology> SymbologyFromName(std::string_view name);
// The name people know the symbology by ("Code 128", "EAN-13").
LABELRENDER_EXPORT std::string SymbologyTitle(Symbology symbology);
// Every symbology, with its command-line name (the one a layout stores).
LABELRENDER_EXPORT const std::vector<std::pair<std::string, Symbology>>& SymbologyNames();
// The command-line name of `symbology`.
LABELRENDER_EXPORT std::string SymbologyName(Symbology symbology);
// Whether the symbology carries GS1 element strings: application
// identifiers in brackets, "[01]09501101530003[10]AB-12" (or parentheses).
LABELRENDER_EXPORT bool IsGs1(Symbology symbology);

}  // namespace render
